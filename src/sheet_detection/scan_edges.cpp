#include "scan_edges.h"

#include "alignment_measure/page_placement.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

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

} // namespace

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
