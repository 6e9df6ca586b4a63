#include "seal_placement.h"

#include "seal_symbol.h"

#include <algorithm>
#include <cmath>

namespace {

// The page image has 600 pixels an inch.
constexpr double kPixelsPerMm = 600 / 25.4;

int Pixels(double mm) {
    return static_cast<int>(std::lround(mm * kPixelsPerMm));
}

} // namespace

TSealPlacement Kept(TSealPlacement p) {
    if (!std::isfinite(p.SizeMm) || !std::isfinite(p.XMm) || !std::isfinite(p.YMm)) {
        return {};
    }
    p.SizeMm = std::clamp(p.SizeMm, TSealPlacement::kSmallest, TSealPlacement::kLargest);
    p.XMm = std::clamp(p.XMm, 0.0, kPageWidth / kPixelsPerMm - p.SizeMm);
    p.YMm = std::clamp(p.YMm, 0.0, kPageHeight / kPixelsPerMm - p.SizeMm);
    return p;
}

TSealSquare SealSquare(const TSealPlacement& placement) {
    const TSealPlacement p = Kept(placement);
    return {Pixels(p.XMm), Pixels(p.YMm), Pixels(p.SizeMm)};
}

std::vector<TPageItem> SealItems(std::string_view sealText, const TSealPlacement& placement) {
    const TSealSquare square = SealSquare(placement);
    const TQrSymbol symbol = EncodeQr(sealText);
    return SymbolItems(symbol, square.X, square.Y, ModulePixels(symbol, square.Side));
}
