#pragma once

#include "page_placement.h"

#include <string>

// The placement as `--measure-alignment` prints it: one figure a line, "name=value", with a point
// before the decimals on every desktop: the corner, the scales, then each marker's residual.
std::string MeasurementReport(const TPagePlacement& placement);

// The figure as shown with `decimals` decimals: one that shows as nought is nought, never "-0.000".
double ShownFigure(double value, int decimals);
