#include "alignment_from_placement.h"

#include "measurement_refusal.h"

#include <cmath>

namespace {

struct TAxis {
    double OffsetMm, ScalePercent;
};

// The printer puts a device millimetre d at P + (1 + n) × d on the paper, and the alignment makes
// d = offset + (1 + scale) × page. The sheet shows the corner P + (1 + n) × offset and the factor
// (1 + n) × (1 + scale); the printer's own P and n follow, and from them the alignment that puts
// the corner on the origin at true size.
TAxis AlignAxis(double cornerMm, double scalePercent, double printedOffsetMm,
                double printedScalePercent, double originMm) {
    const double printerFactor = (1 + scalePercent / 100) / (1 + printedScalePercent / 100);
    return {printedOffsetMm + (originMm - cornerMm) / printerFactor, (1 / printerFactor - 1) * 100};
}

} // namespace

TPrinterAlignment AlignmentFromPlacement(const TPagePlacement& measured,
                                         const TPrinterAlignment& printedWith,
                                         const TFormOrigin& origin) {
    const TAxis across = AlignAxis(measured.CornerXMm, measured.ScaleXPercent,
                                   printedWith.OffsetXMm, printedWith.ScaleXPercent, origin.XMm);
    const TAxis down = AlignAxis(measured.CornerYMm, measured.ScaleYPercent, printedWith.OffsetYMm,
                                 printedWith.ScaleYPercent, origin.YMm);
    for (const TAxis& axis : {across, down}) {
        if (std::fabs(axis.OffsetMm) > kMaxOffsetMm ||
            std::fabs(axis.ScalePercent) > kMaxScalePercent) {
            throw TMeasurementRefused(TRefusalReason::BeyondAlignment);
        }
    }
    return {across.OffsetMm, down.OffsetMm, across.ScalePercent, down.ScalePercent};
}
