#pragma once

#include "alignment_measure/grey_picture.h"
#include "alignment_measure/page_placement.h"

// Finds the sheet and its markers in a scan or a photo of the printed calibration sheet and fits
// where the page landed. Throws TMeasurementRefused with the reason when the picture cannot be
// trusted: too small or too large to be a sheet's, too dark, the sheet not whole, the markers not
// found or the picture blurred, or the markers disagreeing.
TPagePlacement MeasureCalibrationSheet(const TGreyPicture& picture);

// The sheet in the picture (a scan or a photo of a blank form) straightened to the A4 sheet at
// `dotsPerInch`. Throws TMeasurementRefused when the picture is too small or too large to be a
// sheet's, or the sheet cannot be found whole.
TGreyPicture StraightenSheet(const TGreyPicture& picture, double dotsPerInch);
