#pragma once

#include <opencv2/core.hpp>

#include <vector>

// The outlines the paper may have: the one a single threshold between paper and background
// gives, and those lower thresholds give, where a shadow or poor light leaves part of the paper
// darker than the threshold but still brighter than the background. The markers tell which is
// the paper's. Each is refined on the picture itself and taken clockwise from the corner nearest
// the picture's top-left.
struct TPaperOutlines {
    std::vector<std::vector<cv::Point2f>> Found;
    // An outline was seen whose sides are not straight.
    bool Bent = false;
};

TPaperOutlines PaperOutlines(const cv::Mat& grey);
