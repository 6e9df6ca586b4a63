#include "qr_reading.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

std::vector<std::string> ReadQrTexts(const std::uint8_t* grey, int width, int height, int stride) {
    const ZXing::ImageView image(grey, width, height, ZXing::ImageFormat::Lum, stride);
    const auto hints = ZXing::DecodeHints()
                           .setFormats(ZXing::BarcodeFormat::QRCode)
                           .setTryHarder(true)
                           .setTryRotate(true)
                           .setTryDownscale(true);
    std::vector<std::string> texts;
    for (const ZXing::Result& result : ZXing::ReadBarcodes(image, hints)) {
        if (result.isValid()) {
            texts.push_back(result.text());
        }
    }
    return texts;
}
