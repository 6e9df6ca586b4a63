#pragma once

#include "layout/page_layout.h"

#include <string_view>
#include <vector>

// The QR code of a seal's text: alphanumeric, error correction level L, as small a version as the
// text fits. A seal's 667 characters make a version 14, 73 modules a side: at 35 mm, with the
// quiet zone, a module is 10 pixels of the page image (0.42 mm), two and a half pixels of a
// 150 dpi scan. At level M (version 17) it was 8, which a 150 dpi scan of a 600 dpi print did
// not always read. Size modules a side, row by row, dark or light; no quiet zone.
struct TQrSymbol {
    int Size = 0;
    std::vector<bool> Dark;
    bool At(int x, int y) const { return Dark[static_cast<std::size_t>(y * Size + x)]; }
};
TQrSymbol EncodeQr(std::string_view text);

// The quiet zone, in modules, the standard asks for on each side.
inline constexpr int kQuietModules = 4;

// The page items that draw the symbol at (x, y), the corner of its quiet zone, in pixels of the
// page image: a black bar for each run of dark modules in a row, `modulePixels` to a module. An
// even number of pixels to a module falls on whole dots of a 300, 600 or 1200 dpi printer.
std::vector<TPageItem> SymbolItems(const TQrSymbol& symbol, int x, int y, int modulePixels);

// The most pixels to a module, even, that keep the symbol with its quiet zone within `sidePixels`;
// at least 2.
int ModulePixels(const TQrSymbol& symbol, int sidePixels);
