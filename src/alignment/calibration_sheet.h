#pragma once

#include "layout/page_layout.h"

// Printed on plain paper through the same path as page one, then laid on a blank form against the
// light: each of page one's fields is a thin box where its text starts, with the field's number
// in it and a short label under it; crosshairs mark two far corners of the fields, and millimetre
// rulers run along the top and left edges of the sheet. The markers of calibration_markers.h
// let a scan or a photo of it be measured.
TPageLayout BuildCalibrationSheet();

// Page one's field boxes, in page one's drawing order.
inline constexpr int kCalibrationBoxWidth = 240;
inline constexpr int kCalibrationBoxHeight = 120;
inline constexpr int kCalibrationLine = 4;
