#pragma once

#include "alignment_measure/grey_picture.h"
#include "layout/page_layout.h"

// Scans and photos of a printed page made the way a scanner or a camera would see it, from the
// page the program itself draws.

// Where the printer put the page on the A4 sheet: its corner in mm from the sheet's corner, its
// scales in %.
struct TPrintedAt {
    double CornerXMm = 0, CornerYMm = 0, ScaleXPercent = 0, ScaleYPercent = 0;
    // A borderless printer's rulers: ticks and bars of ink reaching each of the paper's edges,
    // close to its corners as well.
    bool InkToTheEdge = false;
    // The sheet's top-right corner folded under by this many mm along each edge (a dog-ear): a
    // photo shows the surface there.
    double DogEarMm = 0;
};

// How the picture was taken. A scan has the sheet at `Dpi` against the corner of a letter-wide
// scanner (its lid around it), turned clockwise by `TurnDegrees` (0, 90, 180 or 270: on its side
// on a scanner as wide as the sheet is high), or askew by `SkewDegrees`
// clockwise about its corner laid `GapXMm` and `GapYMm` from the glass's, on a scanner larger
// than A4; a photo shows it on a
// dark surface, the camera tilted by `TiltDegrees` and the paper turned by `TurnDegrees`, the
// picture carrying no resolution.
struct TTaking {
    bool Photo = false;
    double Dpi = 300;
    double TiltDegrees = 0, TurnDegrees = 0;
    double SkewDegrees = 0, GapXMm = 0, GapYMm = 0;
    int LidGrey = 250;
    double BlurPixels = 0;  // the Gaussian's sigma
    double NoiseGreys = 0;  // the noise's sigma
    double UnevenLight = 0; // the share of light lost from one corner to the opposite one
    // The share of light a soft shadow (the phone's, the hand's) takes from the picture's lower
    // third.
    double Shadow = 0;
    // A phone lens's barrel distortion: the share by which a point at the picture's corner is
    // drawn in towards its centre, less nearer the centre as the square of the distance.
    double Barrel = 0;
    // Picture pixels cut off the photo's right side, or the scan's.
    int CutPixels = 0;
};

// The page image as DrawLayout draws the layout, in greys.
TGreyPicture DrawnPage(const TPageLayout& layout);

// The drawn page printed on a white sheet as `printedAt` says, at the page's 600 dpi.
TGreyPicture PrintedSheet(const TGreyPicture& page, const TPrintedAt& printedAt);

// The printed sheet (at 600 dpi, from PrintedSheet) as a scanner or a camera takes it.
TGreyPicture TakePicture(const TGreyPicture& sheet, const TTaking& taking);
