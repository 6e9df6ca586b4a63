#pragma once

#include <opencv2/core.hpp>

#include <optional>

// Where the corner of the sheet nearest the glass's corner lies on the glass, in mm right and down,
// the sheet turned clockwise by `skewDegrees`: the lines of its two edges along the glass's top and
// left edges, each seen a short stretch at a time where the lid shows between them. An edge
// against the glass's edge shows no lid, which only an upright sheet can do all along; a sheet
// askew whose edges are nowhere seen has no corner to give.
std::optional<cv::Point2d> ScanCorner(const cv::Mat& grey, double mmPerPixel, double skewDegrees);
