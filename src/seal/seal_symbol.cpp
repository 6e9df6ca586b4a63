#include "seal_symbol.h"

#include <qrencode.h>

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

TQrSymbol EncodeQr(std::string_view text) {
    const std::string owned(text);
    // The hint is for what is not alphanumeric; a seal's text is all alphanumeric, one segment.
    QRcode* raw = QRcode_encodeString(owned.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(raw, &QRcode_free);
    if (!code) {
        throw std::runtime_error("the seal does not fit a QR code");
    }
    TQrSymbol symbol{.Size = code->width,
                     .Dark =
                         std::vector<bool>(static_cast<std::size_t>(code->width * code->width))};
    for (std::size_t i = 0; i < symbol.Dark.size(); ++i) {
        symbol.Dark[i] = (code->data[i] & 1) != 0;
    }
    return symbol;
}

std::vector<TPageItem> SymbolItems(const TQrSymbol& symbol, int x, int y, int modulePixels) {
    std::vector<TPageItem> items;
    const int left = x + kQuietModules * modulePixels;
    const int top = y + kQuietModules * modulePixels;
    for (int row = 0; row < symbol.Size; ++row) {
        int column = 0;
        while (column < symbol.Size) {
            if (!symbol.At(column, row)) {
                ++column;
                continue;
            }
            const int from = column;
            while (column < symbol.Size && symbol.At(column, row)) {
                ++column;
            }
            items.push_back({left + from * modulePixels, top + row * modulePixels,
                             TPageBar{(column - from) * modulePixels, modulePixels}});
        }
    }
    return items;
}

int ModulePixels(const TQrSymbol& symbol, int sidePixels) {
    const int modules = symbol.Size + 2 * kQuietModules;
    return std::max(2, sidePixels / modules / 2 * 2);
}
