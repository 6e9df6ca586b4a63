#include "sheet_frame.h"

#include "alignment_measure/measurement_refusal.h"
#include "alignment_measure/page_placement.h"
#include "paper_outline.h"
#include "picture_mat.h"
#include "scan_edges.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace {

// Paper is brighter than this in any picture that shows it.
constexpr int kDarkestPaper = 60;
// A scan's resolution must come with it; a camera's 72 or 96 is no scanner's.
constexpr double kLeastScanDpi = 100;

TSheetFrame FromHomography(const cv::Mat& homography, bool fromOutline, int turn) {
    TSheetFrame frame{{}, fromOutline, turn};
    for (int i = 0; i < 9; ++i) {
        frame.PictureToSheet[static_cast<std::size_t>(i)] = homography.at<double>(i / 3, i % 3);
    }
    return frame;
}

void RefuseDark(const cv::Mat& grey) {
    double brightest = 0;
    cv::minMaxLoc(grey, nullptr, &brightest);
    cv::Scalar mean, spread;
    cv::meanStdDev(grey, mean, spread);
    if (brightest < kDarkestPaper || mean[0] + spread[0] < kDarkestPaper) {
        throw TMeasurementRefused(TRefusalReason::TooDark);
    }
}

TSheetFrame OutlineFrame(std::vector<cv::Point2f> corners, int turn) {
    std::rotate(corners.begin(), corners.begin() + (turn % 4), corners.end());
    const std::vector<cv::Point2f> sheet{
        {0, 0},
        {static_cast<float>(kSheetWidthMm), 0},
        {static_cast<float>(kSheetWidthMm), static_cast<float>(kSheetHeightMm)},
        {0, static_cast<float>(kSheetHeightMm)},
    };
    return FromHomography(cv::getPerspectiveTransform(corners, sheet), true, turn);
}

TSheetFrame ScanFrame(const TGreyPicture& picture, const cv::Mat& grey, int turn,
                      double skewDegrees) {
    // A scan with the sheet against the scanner's corner: the picture's corner is one of the
    // sheet's, the sheet upright, upside down or lying on either side.
    const double dpi = picture.DotsPerInch;
    constexpr double kMmPerInch = 25.4;
    const bool sideways = turn % 2 == 1;
    const double across = sideways ? kSheetHeightMm : kSheetWidthMm;
    const double down = sideways ? kSheetWidthMm : kSheetHeightMm;
    // A millimetre short of the sheet is what a scanner's edge may take.
    if (dpi < kLeastScanDpi || picture.Width * kMmPerInch / dpi < across - 1 ||
        picture.Height * kMmPerInch / dpi < down - 1) {
        throw TMeasurementRefused(TRefusalReason::SheetNotWhole);
    }
    // Pixel centres: the picture's corner is the outer corner of its first pixel. (X, Y) are mm
    // right and down on the scanner's glass.
    const double mm = kMmPerInch / dpi;
    const cv::Mat glass = (cv::Mat_<double>(3, 3) << mm, 0, mm / 2, 0, mm, mm / 2, 0, 0, 1);
    // The lid showing between the glass's corner and the sheet's edges moves the sheet by as much,
    // and the sheet askew turns it about its corner.
    const std::optional<cv::Point2d> corner = ScanCorner(grey, mm, skewDegrees);
    if (!corner) {
        throw TMeasurementRefused(TRefusalReason::SheetSkewed, skewDegrees);
    }
    const double skew = skewDegrees * std::numbers::pi / 180;
    const double c = std::cos(skew), s = std::sin(skew);
    const cv::Mat offGlass = (cv::Mat_<double>(3, 3) << c, s, -(c * corner->x + s * corner->y), -s,
                              c, s * corner->x - c * corner->y, 0, 0, 1);
    const double w = kSheetWidthMm, h = kSheetHeightMm;
    cv::Mat toSheet;
    switch (turn % 4) {
    case 1: // the sheet's top to the right: x = Y, y = h - X
        toSheet = (cv::Mat_<double>(3, 3) << 0, 1, 0, -1, 0, h, 0, 0, 1);
        break;
    case 2: // upside down: x = w - X, y = h - Y
        toSheet = (cv::Mat_<double>(3, 3) << -1, 0, w, 0, -1, h, 0, 0, 1);
        break;
    case 3: // the sheet's top to the left: x = w - Y, y = X
        toSheet = (cv::Mat_<double>(3, 3) << 0, -1, w, 1, 0, 0, 0, 0, 1);
        break;
    default:
        toSheet = cv::Mat::eye(3, 3, CV_64F);
    }
    return FromHomography(toSheet * offGlass * glass, false, turn);
}

} // namespace

std::vector<TSheetFrame> SheetFrames(const TGreyPicture& picture) {
    const cv::Mat grey = PictureMat(picture);
    RefuseDark(grey);
    std::vector<TSheetFrame> frames;
    const TPaperOutlines outlines = PaperOutlines(grey);
    for (const std::vector<cv::Point2f>& outline : outlines.Found) {
        for (int turn = 0; turn < 4; ++turn) {
            frames.push_back(OutlineFrame(outline, turn));
        }
    }
    if (!frames.empty()) {
        return frames;
    }
    // The paper was seen, its sides bent: that is the reason, not the scanner's corner a photo has
    // none of.
    if (outlines.Bent) {
        throw TMeasurementRefused(TRefusalReason::EdgesBent);
    }
    std::optional<TMeasurementRefused> upright;
    for (int turn = 0; turn < 4; ++turn) {
        try {
            frames.push_back(ScanFrame(picture, grey, turn, 0));
        } catch (const TMeasurementRefused& e) {
            if (turn == 0) {
                upright = e;
            }
        }
    }
    if (frames.empty()) {
        throw *upright;
    }
    return frames;
}

TSheetFrame FindSheetFrame(const TGreyPicture& picture, int turn, double skewDegrees) {
    const cv::Mat grey = PictureMat(picture);
    RefuseDark(grey);
    const TPaperOutlines outlines = PaperOutlines(grey);
    if (!outlines.Found.empty()) {
        return OutlineFrame(outlines.Found.front(), turn);
    }
    if (outlines.Bent) {
        throw TMeasurementRefused(TRefusalReason::EdgesBent);
    }
    return ScanFrame(picture, grey, turn, skewDegrees);
}
