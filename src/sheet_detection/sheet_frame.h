#pragma once

#include "alignment_measure/grey_picture.h"

#include <array>

// Where the A4 sheet lies in a picture: the homography that takes a picture pixel (column, row)
// to mm right and down from the sheet's top-left corner, row-major.
struct TSheetFrame {
    std::array<double, 9> PictureToSheet;
    // Whether the picture showed the paper's whole outline (a photo) rather than a scan with the
    // sheet against its corner.
    bool FromOutline;
};

// The four cyclic orders the outline's corners can be taken in, when the paper lies turned in a
// photo: `turn` quarter turns. A scan has only one.
TSheetFrame FindSheetFrame(const TGreyPicture& picture, int turn = 0);
