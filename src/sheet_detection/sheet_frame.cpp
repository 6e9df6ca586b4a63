#include "sheet_frame.h"

#include "alignment_measure/measurement_refusal.h"
#include "alignment_measure/page_placement.h"
#include "picture_mat.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

namespace {

// The outline is looked for on a copy about this wide: the paper is a large shape, and its corners
// are then refined on the picture itself.
constexpr int kOutlineSide = 1000;
// Paper is brighter than this in any picture that shows it.
constexpr int kDarkestPaper = 60;
// A scan's resolution must come with it; a camera's 72 or 96 is no scanner's.
constexpr double kLeastScanDpi = 100;

std::optional<std::vector<cv::Point2f>> Outline(const cv::Mat& grey) {
    const double shrink = std::min(1.0, double{kOutlineSide} / std::max(grey.cols, grey.rows));
    cv::Mat small;
    cv::resize(grey, small, cv::Size(), shrink, shrink, cv::INTER_AREA);
    cv::Mat paper;
    cv::threshold(small, paper, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(paper, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    if (contours.empty()) {
        return std::nullopt;
    }
    const auto largest =
        std::max_element(contours.begin(), contours.end(), [](const auto& a, const auto& b) {
            return cv::contourArea(a) < cv::contourArea(b);
        });
    std::vector<cv::Point> corners;
    cv::approxPolyDP(*largest, corners, 0.02 * cv::arcLength(*largest, true), true);
    const double area = cv::contourArea(corners);
    if (corners.size() != 4 || !cv::isContourConvex(corners) ||
        area < 0.1 * small.cols * small.rows) {
        return std::nullopt;
    }
    // A side along the picture's edge is the picture cutting the paper, or a scan.
    const int margin = std::max(2, small.cols / 100);
    for (const cv::Point& c : corners) {
        if (c.x < margin || c.y < margin || c.x >= small.cols - margin ||
            c.y >= small.rows - margin) {
            return std::nullopt;
        }
    }
    std::vector<cv::Point2f> found;
    for (const cv::Point& c : corners) {
        found.emplace_back(static_cast<float>((c.x + 0.5) / shrink - 0.5),
                           static_cast<float>((c.y + 0.5) / shrink - 0.5));
    }
    // The paper's corners themselves, to a fraction of a pixel: where the edges' gradients meet.
    const int window = std::max(5, static_cast<int>(std::lround(2 / shrink)));
    cv::cornerSubPix(grey, found, cv::Size(window, window), cv::Size(-1, -1),
                     cv::TermCriteria(cv::TermCriteria::EPS | cv::TermCriteria::COUNT, 40, 0.01));
    // Clockwise from the one nearest the picture's top-left corner.
    const cv::Point2f centre = (found[0] + found[1] + found[2] + found[3]) / 4;
    std::sort(found.begin(), found.end(), [&centre](const cv::Point2f& a, const cv::Point2f& b) {
        return std::atan2(a.y - centre.y, a.x - centre.x) <
               std::atan2(b.y - centre.y, b.x - centre.x);
    });
    const auto first = std::min_element(
        found.begin(), found.end(),
        [](const cv::Point2f& a, const cv::Point2f& b) { return a.x + a.y < b.x + b.y; });
    std::rotate(found.begin(), first, found.end());
    return found;
}

TSheetFrame FromHomography(const cv::Mat& homography, bool fromOutline) {
    TSheetFrame frame{{}, fromOutline};
    for (int i = 0; i < 9; ++i) {
        frame.PictureToSheet[static_cast<std::size_t>(i)] = homography.at<double>(i / 3, i % 3);
    }
    return frame;
}

} // namespace

TSheetFrame FindSheetFrame(const TGreyPicture& picture, int turn) {
    const cv::Mat grey = PictureMat(picture);
    double brightest = 0;
    cv::minMaxLoc(grey, nullptr, &brightest);
    cv::Scalar mean, spread;
    cv::meanStdDev(grey, mean, spread);
    if (brightest < kDarkestPaper || mean[0] + spread[0] < kDarkestPaper) {
        throw TMeasurementRefused(TRefusalReason::TooDark);
    }
    if (const auto outline = Outline(grey)) {
        std::vector<cv::Point2f> corners = *outline;
        std::rotate(corners.begin(), corners.begin() + (turn % 4), corners.end());
        const std::vector<cv::Point2f> sheet{
            {0, 0},
            {static_cast<float>(kSheetWidthMm), 0},
            {static_cast<float>(kSheetWidthMm), static_cast<float>(kSheetHeightMm)},
            {0, static_cast<float>(kSheetHeightMm)},
        };
        return FromHomography(cv::getPerspectiveTransform(corners, sheet), true);
    }
    // A scan with the sheet against the scanner's corner: the picture's corner is the sheet's.
    const double dpi = picture.DotsPerInch;
    constexpr double kMmPerInch = 25.4;
    // A millimetre short of the sheet is what a scanner's edge may take.
    if (dpi < kLeastScanDpi || picture.Width * kMmPerInch / dpi < kSheetWidthMm - 1 ||
        picture.Height * kMmPerInch / dpi < kSheetHeightMm - 1) {
        throw TMeasurementRefused(TRefusalReason::SheetNotWhole);
    }
    // Pixel centres: the picture's corner is the outer corner of its first pixel.
    const double mm = kMmPerInch / dpi;
    const cv::Mat scan = (cv::Mat_<double>(3, 3) << mm, 0, mm / 2, 0, mm, mm / 2, 0, 0, 1);
    return FromHomography(scan, false);
}
