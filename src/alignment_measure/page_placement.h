#pragma once

#include <span>
#include <vector>

// The A4 sheet the calibration sheet is printed on.
inline constexpr double kSheetWidthMm = 210;
inline constexpr double kSheetHeightMm = 297;

// Where a marker's centre was found on the sheet, in mm right and down from the sheet's top-left
// corner.
struct TMarkerSighting {
    int Id;
    double XMm, YMm;
};

struct TMarkerResidual {
    int Id;
    double Mm;
};

// Where the printer put the page on the sheet: the page's corner in mm from the sheet's corner,
// and its scale across and down (0 % for true size). Residuals in the order of the markers.
struct TPagePlacement {
    double CornerXMm = 0, CornerYMm = 0;
    double ScaleXPercent = 0, ScaleYPercent = 0;
    std::vector<TMarkerResidual> Residuals;
};

// A residual above this says the markers do not agree on one placement: a creased sheet, a
// picture bent by its lens, or markers misread.
inline constexpr double kMaxResidualMm = 0.5;

// The placement that best puts the calibration markers where they were found, by least squares
// on each axis. Throws TMeasurementRefused: MarkersNotFound below three distinct markers of the
// sheet (an id seen twice counts as not seen), ResidualTooLarge above kMaxResidualMm.
TPagePlacement FitPagePlacement(std::span<const TMarkerSighting> sightings);
