#pragma once

#include "alignment_measure/grey_picture.h"

#include <array>
#include <vector>

// Where the A4 sheet lies in a picture: the homography that takes a picture pixel (column, row)
// to mm right and down from the sheet's top-left corner, row-major.
struct TSheetFrame {
    std::array<double, 9> PictureToSheet;
    // Whether the picture showed the paper's whole outline (a photo) rather than a scan with the
    // sheet against its corner.
    bool FromOutline;
    // The quarter turns it was found with.
    int Turn;
};

// The sheet turned by `turn` quarter turns: in a photo, the four cyclic orders the outline's
// corners can be taken in; in a scan, the sheet against the scanner's corner upright (0), with its
// top to the right (1), upside down (2) or with its top to the left (3), near the glass's corner
// (where the lid shows between them, by as much as it shows) and askew on it by `skewDegrees`
// clockwise. Throws TMeasurementRefused: SheetNotWhole for a scan that cannot hold the sheet so,
// SheetSkewed for a scan of a sheet askew whose edges cannot be seen.
TSheetFrame FindSheetFrame(const TGreyPicture& picture, int turn = 0, double skewDegrees = 0);

// Every way the sheet may lie in the picture: in a photo, each outline the paper may have (a
// shadow over part of it leaves more than one) taken each of the four ways round; in a scan, each
// way the scanner can hold it. Throws TMeasurementRefused: TooDark, or the refusal of the upright
// scan when no way fits.
std::vector<TSheetFrame> SheetFrames(const TGreyPicture& picture);
