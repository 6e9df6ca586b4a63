#pragma once

#include <optional>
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
// and its scale across and down (0 % for true size). Residuals in the order of the markers. How
// far the page lies turned on the sheet, clockwise, is not part of the placement the printer is
// aligned by, but tells whether the sheet was taken as it lies.
struct TPagePlacement {
    double CornerXMm = 0, CornerYMm = 0;
    double ScaleXPercent = 0, ScaleYPercent = 0;
    std::vector<TMarkerResidual> Residuals;
    double TurnDegrees = 0;
};

// A residual above this says the markers do not agree on one placement: a creased sheet, a
// picture bent by its lens, or markers misread.
inline constexpr double kMaxResidualMm = 0.5;

// No printer prints a page this much larger or smaller than it is, nor mirrored: markers that say
// so were taken on a sheet found where it is not.
inline constexpr double kMostScalePercent = 10;

// A page turned on a scanned sheet by more than this moves its far markers by as much as the
// measurement may be off (0.04° over the sheet's height is 0.2 mm): the sheet lay askew on the
// glass, and where its corner is cannot be told.
inline constexpr double kMostScanSkewDegrees = 0.04;

// The placement that best puts the calibration markers where they were found, by least squares
// on each axis. Throws TMeasurementRefused: MarkersNotFound below three distinct markers of the
// sheet (an id seen twice counts as not seen), ScaleImplausible for a scale past
// kMostScalePercent either way, SheetSkewed for a page turned on the sheet by more than
// `mostTurnDegrees` when given, ResidualTooLarge above kMaxResidualMm.
TPagePlacement FitPagePlacement(std::span<const TMarkerSighting> sightings,
                                std::optional<double> mostTurnDegrees = std::nullopt);

// How far the page lies turned clockwise on the sheet, from the sightings of the sheet's markers
// alone; 0 from fewer than three.
double PageTurnDegrees(std::span<const TMarkerSighting> sightings);
