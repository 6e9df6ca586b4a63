/*
 * Works out where a printed page landed on its sheet from the sighted marker centres. The
 * sightings are first paired with the known markers, in the order of the marker table, and at
 * least three pairs are needed. The placement comes from two independent line fits, one for each
 * axis, and the turn from a separate affine fit over the same pairs. The checks then run in a
 * fixed order, scale, turn, residuals, and the first to fail decides the refusal thrown.
 */
#include "page_placement.h"

#include "alignment/calibration_markers.h"
#include "alignment/printer_alignment.h"
#include "measurement_refusal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kMmPerPixel = 25.4 / kPageImageDpi;

struct TMatch {
    int Id;
    double PageX, PageY; // mm on the page
    double SheetX, SheetY;
};

std::vector<TMatch> Matches(std::span<const TMarkerSighting> sightings) {
    std::vector<TMatch> matches;
    for (const TCalibrationMarker& marker : kCalibrationMarkers) {
        const auto seen = [&marker](const TMarkerSighting& s) { return s.Id == marker.Id; };
        // With two sightings of one id nothing tells which place is right, so the marker is left
        // out. Ids that are not in the table are never looked up and so drop out too.
        if (std::count_if(sightings.begin(), sightings.end(), seen) != 1) {
            continue;
        }
        const TMarkerSighting& s = *std::find_if(sightings.begin(), sightings.end(), seen);
        matches.push_back({marker.Id, MarkerCentreX(marker) * kMmPerPixel,
                           MarkerCentreY(marker) * kMmPerPixel, s.XMm, s.YMm});
    }
    return matches;
}

// sheet = offset + factor × page, by least squares.
struct TLine {
    double Offset, Factor;
};

// The member pointers pick the axis, so one routine serves both. Page 0, 100, 200 seen at 5, 106,
// 207 has means 100 and 106, a factor of 20200 / 20000 = 1.01 and an offset of 106 - 101 = 5.
TLine FitLine(const std::vector<TMatch>& matches, double TMatch::*page, double TMatch::*sheet) {
    const double n = static_cast<double>(matches.size());
    double meanPage = 0, meanSheet = 0;
    for (const TMatch& m : matches) {
        meanPage += m.*page / n;
        meanSheet += m.*sheet / n;
    }
    double covariance = 0, variance = 0;
    for (const TMatch& m : matches) {
        covariance += (m.*page - meanPage) * (m.*sheet - meanSheet);
        variance += (m.*page - meanPage) * (m.*page - meanPage);
    }
    // The variance is above zero only when the matched markers differ in their page coordinate on
    // this axis.
    const double factor = covariance / variance;
    return {meanSheet - factor * meanPage, factor};
}

// The clockwise turn that takes the page's axes to the sheet's: the affine map that best takes
// the markers' places on the page to the sheet, by least squares, its rotation part.
double TurnDegrees(const std::vector<TMatch>& matches) {
    const double n = static_cast<double>(matches.size());
    double meanX = 0, meanY = 0, meanSheetX = 0, meanSheetY = 0;
    for (const TMatch& m : matches) {
        meanX += m.PageX / n;
        meanY += m.PageY / n;
        meanSheetX += m.SheetX / n;
        meanSheetY += m.SheetY / n;
    }
    // Normal equations of sheet = A × page on the centred points.
    double xx = 0, xy = 0, yy = 0, sxX = 0, sxY = 0, syX = 0, syY = 0;
    // Centring on the means takes the offset out, which leaves only the 2 × 2 matrix to solve for.
    for (const TMatch& m : matches) {
        const double x = m.PageX - meanX, y = m.PageY - meanY;
        const double sx = m.SheetX - meanSheetX, sy = m.SheetY - meanSheetY;
        xx += x * x;
        xy += x * y;
        yy += y * y;
        sxX += sx * x;
        sxY += sx * y;
        syX += sy * x;
        syY += sy * y;
    }
    const double determinant = xx * yy - xy * xy;
    // Markers on one line give a determinant of 0: they do not settle an affine map, and the turn
    // is given as 0.
    if (determinant <= 0) {
        return 0;
    }
    // The rows of the matrix are (a, b) for the sheet's x and (d, e) for its y, each taken from
    // the page's x and y.
    const double a = (sxX * yy - sxY * xy) / determinant;
    const double b = (sxY * xx - sxX * xy) / determinant;
    const double d = (syX * yy - syY * xy) / determinant;
    const double e = (syY * xx - syX * xy) / determinant;
    // A pure turn by t has a = e = cos t, d = sin t and b = -sin t, so the arguments are 2 sin t
    // and 2 cos t. Different scales along the page's two axes multiply both by the same sum and
    // cancel. As y points down, a positive angle is clockwise.
    return std::atan2(d - b, a + e) * 180 / std::numbers::pi;
}

} // namespace

double PageTurnDegrees(std::span<const TMarkerSighting> sightings) {
    const std::vector<TMatch> matches = Matches(sightings);
    return matches.size() < 3 ? 0 : TurnDegrees(matches);
}

TPagePlacement FitPagePlacement(std::span<const TMarkerSighting> sightings,
                                std::optional<double> mostTurnDegrees) {
    const std::vector<TMatch> matches = Matches(sightings);
    if (matches.size() < 3) {
        throw TMeasurementRefused(TRefusalReason::MarkersNotFound);
    }
    const TLine across = FitLine(matches, &TMatch::PageX, &TMatch::SheetX);
    const TLine down = FitLine(matches, &TMatch::PageY, &TMatch::SheetY);
    TPagePlacement placement{
        .CornerXMm = across.Offset,
        .CornerYMm = down.Offset,
        .ScaleXPercent = (across.Factor - 1) * 100,
        .ScaleYPercent = (down.Factor - 1) * 100,
        .Residuals = {},
        .TurnDegrees = TurnDegrees(matches),
    };
    // The sign is kept, so the refusal tells a page too large from one too small.
    const double furthest = std::abs(placement.ScaleXPercent) > std::abs(placement.ScaleYPercent)
                                ? placement.ScaleXPercent
                                : placement.ScaleYPercent;
    if (across.Factor <= 0 || down.Factor <= 0 || std::abs(furthest) > kMostScalePercent) {
        throw TMeasurementRefused(TRefusalReason::ScaleImplausible, furthest);
    }
    // A turn puts the far markers off the fit: what it is said before what it causes.
    if (mostTurnDegrees && std::abs(placement.TurnDegrees) > *mostTurnDegrees) {
        throw TMeasurementRefused(TRefusalReason::SheetSkewed, placement.TurnDegrees);
    }
    double worst = 0;
    for (const TMatch& m : matches) {
        // Both axes count together: a miss of 0.3 mm across and 0.4 mm down is a residual of 0.5
        // mm.
        const double residual = std::hypot(across.Offset + across.Factor * m.PageX - m.SheetX,
                                           down.Offset + down.Factor * m.PageY - m.SheetY);
        placement.Residuals.push_back({m.Id, residual});
        worst = std::max(worst, residual);
    }
    if (worst > kMaxResidualMm) {
        throw TMeasurementRefused(TRefusalReason::ResidualTooLarge, worst);
    }
    return placement;
}
