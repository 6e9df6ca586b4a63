#pragma once

#include "page_placement.h"

#include <string>

// The placement as `--measure-alignment` prints it: one figure a line, "name=value", with a point
// before the decimals on every desktop: the corner, the scales, then each marker's residual.
std::string MeasurementReport(const TPagePlacement& placement);
