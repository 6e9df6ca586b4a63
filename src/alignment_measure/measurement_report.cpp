/*
 * Builds the report line by line, passing each figure through ShownFigure before it is formatted
 * so that a tiny negative loses its minus sign.
 */
#include "measurement_report.h"

#include "texts/scan_texts.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr int kReportDecimals = 3;

std::string Line(std::string_view name, double value) {
    char buffer[std::numeric_limits<double>::max_exponent10 + 8];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, ShownFigure(value, kReportDecimals),
                      std::chars_format::fixed, kReportDecimals);
    return std::string(name) + "=" + std::string(buffer, result.ptr) + "\n";
}

} // namespace

double ShownFigure(double value, int decimals) {
    // At 3 decimals -0.0004 scales to -0.4 and rounds to -0, which equals 0, so plain 0.0 comes
    // back; -0.0006 rounds to -1 and is returned as it came, its rounding left to the caller.
    return std::round(value * std::pow(10.0, decimals)) == 0 ? 0.0 : value;
}

std::string MeasurementReport(const TPagePlacement& placement) {
    const TMeasurementNames& names = kMeasurementNames;
    std::string report = Line(names.CornerRight, placement.CornerXMm) +
                         Line(names.CornerDown, placement.CornerYMm) +
                         Line(names.ScaleAcross, placement.ScaleXPercent) +
                         Line(names.ScaleDown, placement.ScaleYPercent);
    for (const TMarkerResidual& residual : placement.Residuals) {
        report += Line(std::string(names.ResidualPrefix) + std::to_string(residual.Id) +
                           std::string(names.ResidualSuffix),
                       residual.Mm);
    }
    return report;
}
