#include "page_placement.h"

#include "alignment/calibration_markers.h"
#include "alignment/printer_alignment.h"
#include "measurement_refusal.h"

#include <algorithm>
#include <cmath>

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
    const double factor = covariance / variance;
    return {meanSheet - factor * meanPage, factor};
}

} // namespace

TPagePlacement FitPagePlacement(std::span<const TMarkerSighting> sightings) {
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
    };
    double worst = 0;
    for (const TMatch& m : matches) {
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
