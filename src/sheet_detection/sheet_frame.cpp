#include "sheet_frame.h"

#include "alignment_measure/measurement_refusal.h"
#include "alignment_measure/page_placement.h"
#include "picture_mat.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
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

// The paper's outline in the shrunk picture where it is brighter than `threshold`: four corners
// clear of the picture's edges, or nothing.
std::optional<std::vector<cv::Point>> OutlineAt(const cv::Mat& small, double threshold) {
    cv::Mat paper;
    cv::threshold(small, paper, threshold, 255, cv::THRESH_BINARY);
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
    return corners;
}

// The outlines the paper may have: the one a single threshold between paper and background
// gives, and those lower thresholds give, where a shadow or poor light leaves part of the paper
// darker than the threshold but still brighter than the background. The markers tell which is
// the paper's. Each is refined on the picture itself and taken clockwise from the corner nearest
// the picture's top-left.
std::vector<std::vector<cv::Point2f>> Outlines(const cv::Mat& grey) {
    const double shrink = std::min(1.0, double{kOutlineSide} / std::max(grey.cols, grey.rows));
    cv::Mat small;
    cv::resize(grey, small, cv::Size(), shrink, shrink, cv::INTER_AREA);
    cv::Mat unused;
    const double between =
        cv::threshold(small, unused, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    std::vector<std::vector<cv::Point2f>> outlines;
    for (const double share : {1.0, 0.75, 0.5, 0.35}) {
        const std::optional<std::vector<cv::Point>> corners = OutlineAt(small, between * share);
        if (!corners) {
            continue;
        }
        std::vector<cv::Point2f> found;
        for (const cv::Point& c : *corners) {
            found.emplace_back(static_cast<float>((c.x + 0.5) / shrink - 0.5),
                               static_cast<float>((c.y + 0.5) / shrink - 0.5));
        }
        // The paper's corners themselves, to a fraction of a pixel: where the edges' gradients
        // meet.
        const int window = std::max(5, static_cast<int>(std::lround(2 / shrink)));
        cv::cornerSubPix(
            grey, found, cv::Size(window, window), cv::Size(-1, -1),
            cv::TermCriteria(cv::TermCriteria::EPS | cv::TermCriteria::COUNT, 40, 0.01));
        const cv::Point2f centre = (found[0] + found[1] + found[2] + found[3]) / 4;
        std::sort(found.begin(), found.end(),
                  [&centre](const cv::Point2f& a, const cv::Point2f& b) {
                      return std::atan2(a.y - centre.y, a.x - centre.x) <
                             std::atan2(b.y - centre.y, b.x - centre.x);
                  });
        const auto first = std::min_element(
            found.begin(), found.end(),
            [](const cv::Point2f& a, const cv::Point2f& b) { return a.x + a.y < b.x + b.y; });
        std::rotate(found.begin(), first, found.end());
        // The same outline from another threshold is no other.
        const auto alike = [&found](const std::vector<cv::Point2f>& other) {
            for (std::size_t i = 0; i < 4; ++i) {
                if (cv::norm(found[i] - other[i]) > 3) {
                    return false;
                }
            }
            return true;
        };
        if (std::none_of(outlines.begin(), outlines.end(), alike)) {
            outlines.push_back(std::move(found));
        }
    }
    return outlines;
}

// The scanner's lid differs from paper by at least this many greys where it shows.
constexpr double kLeastLidContrast = 2.5;
// How far from the glass's edge a sheet laid near its corner may lie, and how far in from its
// corner the edges are looked at, clear of the other edge.
constexpr double kMostGapMm = 12;
constexpr double kEdgeStartMm = 20;

// The median grey of each line across the band [0, depth) from the picture's top edge (or left,
// the picture's columns taken for lines), along [from, to): the printed ink of a line covers less
// than half of it, the paper the rest.
std::vector<double> EdgeProfile(const cv::Mat& grey, bool left, int depth, int from, int to) {
    std::vector<double> profile;
    std::vector<unsigned char> line;
    for (int i = 0; i < depth; ++i) {
        line.clear();
        for (int j = from; j < to; ++j) {
            line.push_back(left ? grey.at<unsigned char>(j, i) : grey.at<unsigned char>(i, j));
        }
        std::nth_element(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(line.size() / 2),
                         line.end());
        profile.push_back(line[line.size() / 2]);
    }
    return profile;
}

// Where the paper begins, in pixels from the picture's edge (its outer side, not its first
// pixel's centre): 0 where the sheet lies against that edge and no lid shows. The lid's edge is
// a step, level on either side within `sharp` pixels of it; light that fades across the band is
// no edge.
double PaperBegins(const std::vector<double>& profile, int sharp) {
    const double lid = profile.front();
    const double paper = profile.back();
    const double contrast = std::abs(lid - paper);
    if (contrast < kLeastLidContrast) {
        return 0;
    }
    const double half = (lid + paper) / 2;
    for (std::size_t i = 1; i < profile.size(); ++i) {
        if ((profile[i] - half) * (lid - half) > 0) {
            continue;
        }
        const std::size_t before = i - 1 >= static_cast<std::size_t>(sharp) ? i - 1 - sharp : 0;
        const std::size_t after = std::min(profile.size() - 1, i + static_cast<std::size_t>(sharp));
        if (std::abs(profile[before] - lid) > contrast / 4 ||
            std::abs(profile[after] - paper) > contrast / 4) {
            return 0;
        }
        const double step = profile[i] - profile[i - 1];
        const double share = step == 0 ? 0 : (half - profile[i - 1]) / step;
        return static_cast<double>(i - 1) + 0.5 + share;
    }
    return 0;
}

// Where the corner of the sheet nearest the glass's corner lies on the glass, in mm right and down,
// the sheet turned clockwise by `skewDegrees`: the lines of its two edges along the glass's top and
// left edges, each seen a short stretch at a time where the lid shows between them. An edge
// against the glass's edge shows no lid, which only an upright sheet can do all along; a sheet
// askew whose edges are nowhere seen has no corner to give.
std::optional<cv::Point2d> ScanCorner(const cv::Mat& grey, double mmPerPixel, double skewDegrees) {
    const double slope = std::tan(skewDegrees * std::numbers::pi / 180);
    // As deep as a sheet a few millimetres off the corner and a few degrees askew reaches.
    const double depthMm = kMostGapMm + std::abs(slope) * kSheetHeightMm;
    const int depth = std::min({static_cast<int>(depthMm / mmPerPixel), grey.rows, grey.cols});
    const int start = static_cast<int>(kEdgeStartMm / mmPerPixel);
    const int end = static_cast<int>((kSheetWidthMm - kEdgeStartMm) / mmPerPixel);
    if (depth < 2 || end > grey.cols || end > grey.rows) {
        return cv::Point2d{};
    }
    const bool upright = std::abs(skewDegrees) <= kMostScanSkewDegrees;
    // Upright, each edge is seen along its whole length at once, its median the steadiest; askew,
    // a stretch at a time short enough that the edge moves little along it.
    constexpr double kStretchMm = 10;
    const int stretch = upright ? end - start : static_cast<int>(kStretchMm / mmPerPixel);
    const int sharp =
        std::max(2, static_cast<int>((0.5 + std::abs(slope) * kStretchMm) / mmPerPixel));
    // Each edge seen is one equation in the corner (cx, cy): the top edge at x lies at
    // cy + (x - cx) × slope, the left edge at y at cx - (y - cy) × slope.
    struct TSeen {
        bool Left;
        cv::Vec2d Row;
        double Value;
    };
    std::vector<TSeen> seen;
    for (const bool left : {false, true}) {
        for (int from = start; from + stretch <= end; from += stretch) {
            const double at =
                PaperBegins(EdgeProfile(grey, left, depth, from, from + stretch), sharp) *
                mmPerPixel;
            if (at == 0) {
                continue;
            }
            const double along = (from + stretch / 2.0) * mmPerPixel;
            seen.push_back(left ? TSeen{true, {1, slope}, at + along * slope}
                                : TSeen{false, {-slope, 1}, at - along * slope});
        }
    }
    // A stretch where printed ink runs along the edge is not the edge: the one lying furthest off
    // the line the others make is left out, and the line made again, until all lie on it.
    constexpr double kOffLineMm = 0.5;
    cv::Vec2d corner(0, 0);
    for (;;) {
        cv::Matx22d normal = cv::Matx22d::zeros();
        cv::Vec2d right(0, 0);
        int edges[2] = {0, 0};
        for (const TSeen& s : seen) {
            normal += s.Row * s.Row.t();
            right += s.Row * s.Value;
            ++edges[s.Left ? 1 : 0];
        }
        // Askew, each edge must be seen along enough of it to be a line.
        constexpr int kLeastStretches = 3;
        if (!upright && (edges[0] < kLeastStretches || edges[1] < kLeastStretches)) {
            return std::nullopt;
        }
        // Upright, an edge not seen lies against the glass's: the left edge gives cx, the top cy.
        for (int axis = 0; axis < 2; ++axis) {
            if (edges[axis == 0 ? 1 : 0] == 0) {
                normal(axis, axis) += 1;
            }
        }
        corner = normal.inv() * right;
        const auto furthest =
            std::max_element(seen.begin(), seen.end(), [&corner](const TSeen& a, const TSeen& b) {
                return std::abs(a.Row.dot(corner) - a.Value) <
                       std::abs(b.Row.dot(corner) - b.Value);
            });
        if (furthest == seen.end() ||
            std::abs(furthest->Row.dot(corner) - furthest->Value) <= kOffLineMm) {
            break;
        }
        seen.erase(furthest);
    }
    return cv::Point2d(corner[0], corner[1]);
}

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
    const std::vector<std::vector<cv::Point2f>> outlines = Outlines(grey);
    for (const std::vector<cv::Point2f>& outline : outlines) {
        for (int turn = 0; turn < 4; ++turn) {
            frames.push_back(OutlineFrame(outline, turn));
        }
    }
    if (!frames.empty()) {
        return frames;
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
    if (const std::vector<std::vector<cv::Point2f>> outlines = Outlines(grey); !outlines.empty()) {
        return OutlineFrame(outlines.front(), turn);
    }
    return ScanFrame(picture, grey, turn, skewDegrees);
}
