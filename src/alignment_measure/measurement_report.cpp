#include "measurement_report.h"

#include "texts/scan_texts.h"

#include <charconv>
#include <limits>

namespace {

std::string Line(std::string_view name, double value) {
    char buffer[std::numeric_limits<double>::max_exponent10 + 8];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    return std::string(name) + "=" + std::string(buffer, result.ptr) + "\n";
}

} // namespace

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
