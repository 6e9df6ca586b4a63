#include "paper_outline.h"

#include "alignment_measure/page_placement.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// The outline is looked for on a copy about this wide: the paper is a large shape, and its corners
// are then refined on the picture itself.
constexpr int kOutlineSide = 1000;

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
    // A corner folded under (a dog-ear) cuts it off with a short side: the corner is where the
    // sides either side of that one meet.
    if (corners.size() == 5) {
        const auto side = [&corners](std::size_t i) {
            return cv::norm(corners[(i + 1) % 5] - corners[i]);
        };
        std::size_t fold = 0;
        for (std::size_t i = 1; i < 5; ++i) {
            if (side(i) < side(fold)) {
                fold = i;
            }
        }
        const double others = (side(0) + side(1) + side(2) + side(3) + side(4) - side(fold)) / 4;
        if (side(fold) < 0.25 * others) {
            const cv::Point2d a = corners[(fold + 4) % 5], b = corners[fold];
            const cv::Point2d c = corners[(fold + 1) % 5], d = corners[(fold + 2) % 5];
            const cv::Point2d ab = b - a, cd = d - c;
            const double cross = ab.x * cd.y - ab.y * cd.x;
            if (std::abs(cross) > 1e-9) {
                const double t = ((c - a).x * cd.y - (c - a).y * cd.x) / cross;
                const cv::Point2d meet = a + t * ab;
                corners[fold] = cv::Point(static_cast<int>(std::lround(meet.x)),
                                          static_cast<int>(std::lround(meet.y)));
                corners.erase(corners.begin() + static_cast<std::ptrdiff_t>((fold + 1) % 5));
            }
        }
    }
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

// The grey at a point between pixel centres.
double GreyAt(const cv::Mat& grey, double x, double y) {
    const double cx = std::clamp(x, 0.0, grey.cols - 1.001);
    const double cy = std::clamp(y, 0.0, grey.rows - 1.001);
    const int x0 = static_cast<int>(cx), y0 = static_cast<int>(cy);
    const double fx = cx - x0, fy = cy - y0;
    const auto at = [&grey](int r, int c) {
        return static_cast<double>(grey.at<unsigned char>(r, c));
    };
    return (1 - fy) * ((1 - fx) * at(y0, x0) + fx * at(y0, x0 + 1)) +
           fy * ((1 - fx) * at(y0 + 1, x0) + fx * at(y0 + 1, x0 + 1));
}

// A side of the paper as a line, from where paper gives way to the surface across it, a point
// every few pixels along it: `from` and `to` the side's rough ends, `outward` the unit normal
// away from the paper, `reach` how far across to look either way, `pixelsPerMm` about the
// picture's scale there. Printed ink reaching the edge (a borderless printer's rulers) leaves no
// paper there, or moves the edge it shows inward: such points are left out, each time the one
// furthest off the curve the others make. A side that curves is bent: by the camera's lens, or
// the sheet not lying flat. Nothing when too little of the side shows.
struct TPaperEdge {
    std::optional<cv::Vec4d> Line;
    bool Bent = false;
};

// A side bent by more than this from straight moves the markers near it, and the corners found,
// by as much as the measurement may be off.
constexpr double kMostBowMm = 0.15;

TPaperEdge PaperEdge(const cv::Mat& grey, cv::Point2d from, cv::Point2d to, cv::Point2d outward,
                     double reach, double pixelsPerMm, bool judged) {
    // Less than this between paper and surface is no edge.
    constexpr double kLeastContrast = 20;
    const double length = cv::norm(to - from);
    const int samples = std::clamp(static_cast<int>(length / 4), 8, 400);
    struct TPoint {
        cv::Point2d At;
        double Along;
    };
    std::vector<TPoint> points;
    for (int i = 0; i < samples; ++i) {
        // Clear of the corners, where the other side's edge would show.
        const double t = 0.05 + 0.9 * (i + 0.5) / samples;
        const cv::Point2d on = from + t * (to - from);
        std::vector<double> profile;
        for (double s = -reach; s <= reach; s += 0.5) {
            profile.push_back(GreyAt(grey, on.x + s * outward.x, on.y + s * outward.y));
        }
        const std::size_t half = profile.size() / 2;
        std::vector<double> outside(profile.begin() + static_cast<std::ptrdiff_t>(half * 3 / 2),
                                    profile.end());
        std::nth_element(outside.begin(),
                         outside.begin() + static_cast<std::ptrdiff_t>(outside.size() / 2),
                         outside.end());
        const double surface = outside[outside.size() / 2];
        const double paper =
            *std::max_element(profile.begin(), profile.begin() + static_cast<std::ptrdiff_t>(half));
        if (paper - surface < kLeastContrast) {
            continue;
        }
        const double middle = (paper + surface) / 2;
        // From the surface inward, where it first turns to paper.
        for (std::size_t k = profile.size() - 1; k > 0; --k) {
            if (profile[k - 1] >= middle && profile[k] < middle) {
                const double share = (middle - profile[k]) / (profile[k - 1] - profile[k]);
                const double s = -reach + 0.5 * (static_cast<double>(k) - share);
                points.push_back({on + s * outward, t});
                break;
            }
        }
    }
    const std::size_t least = std::max(static_cast<std::size_t>(samples) / 3, std::size_t{5});
    if (points.size() < least) {
        return {};
    }
    // Each point's place along the side and how far out of the rough side it lies: the edge is
    // fitted as a gentle curve, so that ink's points stand off it whether the edge is bent or not.
    // A point further off than this is ink's or noise's.
    constexpr double kOffCurvePixels = 0.8;
    const auto outOf = [&from, &outward](const TPoint& p) { return (p.At - from).dot(outward); };
    cv::Vec3d curve;
    for (;;) {
        if (points.size() < least) {
            return {};
        }
        cv::Matx33d normal = cv::Matx33d::zeros();
        cv::Vec3d right(0, 0, 0);
        for (const TPoint& p : points) {
            const cv::Vec3d row(1, p.Along, p.Along * p.Along);
            normal += row * row.t();
            right += row * outOf(p);
        }
        cv::solve(normal, right, curve, cv::DECOMP_SVD);
        const auto off = [&curve, &outOf](const TPoint& p) {
            return std::abs(curve[0] + curve[1] * p.Along + curve[2] * p.Along * p.Along -
                            outOf(p));
        };
        const auto furthest =
            std::max_element(points.begin(), points.end(),
                             [&off](const TPoint& a, const TPoint& b) { return off(a) < off(b); });
        if (off(*furthest) <= kOffCurvePixels) {
            break;
        }
        points.erase(furthest);
    }
    // Ink takes a few places along a side, not a third of it: a side seen along less is not seen
    // well enough to tell whether it is straight.
    std::array<int, 3> kept{};
    if (!judged) {
        kept.fill(samples);
    }
    for (const TPoint& p : points) {
        ++kept[static_cast<std::size_t>(std::clamp((p.Along - 0.05) / 0.3, 0.0, 2.0))];
    }
    const int third = samples / 3;
    if (std::any_of(kept.begin(), kept.end(), [third](int n) { return 5 * n < 2 * third; })) {
        return {};
    }
    // How far the curve strays from a straight side between the first and last points looked at.
    const double bow = std::abs(curve[2]) * 0.9 * 0.9 / 4;
    if (judged && bow > kMostBowMm * pixelsPerMm) {
        return {.Line = std::nullopt, .Bent = true};
    }
    cv::Vec4f line;
    std::vector<cv::Point2f> fitted;
    for (const TPoint& p : points) {
        fitted.emplace_back(p.At);
    }
    cv::fitLine(fitted, line, cv::DIST_L2, 0, 0.01, 0.01);
    return {.Line = cv::Vec4d(line[0], line[1], line[2], line[3]), .Bent = false};
}

// Where two lines (direction, point) meet.
cv::Point2f Meeting(const cv::Vec4d& a, const cv::Vec4d& b) {
    const double cross = a[0] * b[1] - a[1] * b[0];
    const double t = ((b[2] - a[2]) * b[1] - (b[3] - a[3]) * b[0]) / cross;
    return {static_cast<float>(a[2] + t * a[0]), static_cast<float>(a[3] + t * a[1])};
}

// The paper's corners where the lines of its sides meet, from the rough corners, clockwise;
// nothing when a side does not show as a straight edge, and then whether one showed bent. Unless
// `judged`, a side is taken as it shows, however little of it: the rough corners are then made
// better, a corner folded under leaving one where a side ends instead of where the sides meet.
struct TPaperCorners {
    std::optional<std::vector<cv::Point2f>> Corners;
    bool Bent = false;
};

TPaperCorners PaperCorners(const cv::Mat& grey, const std::vector<cv::Point2f>& rough,
                           bool judged) {
    const cv::Point2d centre = (rough[0] + rough[1] + rough[2] + rough[3]) / 4;
    std::vector<cv::Vec4d> sides;
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Point2d from = rough[i], to = rough[(i + 1) % 4];
        const cv::Point2d along = (to - from) / cv::norm(to - from);
        cv::Point2d outward(along.y, -along.x);
        if (outward.dot((from + to) / 2 - centre) < 0) {
            outward = -outward;
        }
        // A few millimetres of the sheet either way: its shorter side is 210 mm.
        const double pixelsPerMm =
            std::min(cv::norm(rough[1] - rough[0]), cv::norm(rough[2] - rough[1])) / kSheetWidthMm;
        const double reach = std::max(12.0, 6 * pixelsPerMm);
        const TPaperEdge side = PaperEdge(grey, from, to, outward, reach, pixelsPerMm, judged);
        if (!side.Line) {
            return {.Corners = std::nullopt, .Bent = side.Bent};
        }
        sides.push_back(*side.Line);
    }
    std::vector<cv::Point2f> corners;
    for (std::size_t i = 0; i < 4; ++i) {
        corners.push_back(Meeting(sides[(i + 3) % 4], sides[i]));
    }
    return {.Corners = corners, .Bent = false};
}

} // namespace

TPaperOutlines PaperOutlines(const cv::Mat& grey) {
    const double shrink = std::min(1.0, double{kOutlineSide} / std::max(grey.cols, grey.rows));
    cv::Mat small;
    cv::resize(grey, small, cv::Size(), shrink, shrink, cv::INTER_AREA);
    cv::Mat unused;
    const double between =
        cv::threshold(small, unused, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    TPaperOutlines outlines;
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
        // In order round the outline, so that each side runs between neighbours.
        const cv::Point2f middle = (found[0] + found[1] + found[2] + found[3]) / 4;
        std::sort(found.begin(), found.end(),
                  [&middle](const cv::Point2f& a, const cv::Point2f& b) {
                      return std::atan2(a.y - middle.y, a.x - middle.x) <
                             std::atan2(b.y - middle.y, b.x - middle.x);
                  });
        // The paper's corners themselves, to a fraction of a pixel: where its straight sides
        // meet.
        const TPaperCorners nearer = PaperCorners(grey, found, false);
        if (!nearer.Corners) {
            continue;
        }
        const TPaperCorners refined = PaperCorners(grey, *nearer.Corners, true);
        if (!refined.Corners) {
            outlines.Bent = outlines.Bent || refined.Bent;
            continue;
        }
        // The sides' corners come in the rough corners' order: only where it starts is left.
        found = *refined.Corners;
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
        if (std::none_of(outlines.Found.begin(), outlines.Found.end(), alike)) {
            outlines.Found.push_back(std::move(found));
        }
    }
    return outlines;
}
