#pragma once

#include "alignment_measure/grey_picture.h"

#include <vector>

// A calibration marker found in a picture: its id and its centre, in picture pixels (column,
// row; a pixel's centre is at its whole coordinates).
struct TMarkerInPicture {
    int Id;
    double X, Y;
};

// The tag36h11 markers in the picture, found by AprilTag to a fraction of a pixel; only those
// read without a corrected bit, so that a smudge is not taken for another marker.
std::vector<TMarkerInPicture> DetectMarkers(const TGreyPicture& picture);
