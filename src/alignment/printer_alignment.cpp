#include "printer_alignment.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace {

double ParseSetting(std::string_view name, const std::string& text, double limit) {
    if (text.empty()) {
        return 0;
    }
    // An earlier version wrote with the C library's formatting, which under a comma locale gave
    // "2,5" for 2.5 and "2," for 2.0; both read as what the operator saved. Two separators of
    // either kind still fail.
    std::string point = text;
    std::replace(point.begin(), point.end(), ',', '.');
    double value = 0;
    const char* const end = point.data() + point.size();
    const char* begin = point.data();
    if (*begin == '+') {
        ++begin;
    }
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        throw TAlignmentError(std::string(name), text);
    }
    if (std::fabs(value) > limit) {
        throw TAlignmentError(std::string(name), text);
    }
    return value;
}

// The same text on every desktop: std::to_chars knows no locale.
std::string SettingText(double value) {
    // A sign, every whole digit of the largest double, the point and two decimals.
    char buffer[std::numeric_limits<double>::max_exponent10 + 8];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    std::string text(buffer, result.ptr);
    // "2.50" reads "2.5"; "2.00" reads "2.0".
    while (text.size() > 1 && text.back() == '0' && text[text.size() - 2] != '.') {
        text.pop_back();
    }
    return text;
}

} // namespace

TPrinterAlignment ParseAlignment(const TAlignmentTexts& texts) {
    return {
        .OffsetXMm = ParseSetting(kOffsetXKey, texts.OffsetXMm, kMaxOffsetMm),
        .OffsetYMm = ParseSetting(kOffsetYKey, texts.OffsetYMm, kMaxOffsetMm),
        .ScaleXPercent = ParseSetting(kScaleXKey, texts.ScaleXPercent, kMaxScalePercent),
        .ScaleYPercent = ParseSetting(kScaleYKey, texts.ScaleYPercent, kMaxScalePercent),
    };
}

TAlignmentTexts AlignmentTexts(const TPrinterAlignment& alignment) {
    return {
        .OffsetXMm = SettingText(alignment.OffsetXMm),
        .OffsetYMm = SettingText(alignment.OffsetYMm),
        .ScaleXPercent = SettingText(alignment.ScaleXPercent),
        .ScaleYPercent = SettingText(alignment.ScaleYPercent),
    };
}

TPageTransform PageTransform(const TPrinterAlignment& alignment, double deviceDpiX,
                             double deviceDpiY) {
    constexpr double kMmPerInch = 25.4;
    return {
        .ScaleX = deviceDpiX / kPageImageDpi * (1 + alignment.ScaleXPercent / 100),
        .ScaleY = deviceDpiY / kPageImageDpi * (1 + alignment.ScaleYPercent / 100),
        .OffsetX = alignment.OffsetXMm / kMmPerInch * deviceDpiX,
        .OffsetY = alignment.OffsetYMm / kMmPerInch * deviceDpiY,
    };
}

bool RunsPastPrintableArea(const TTextExtent& text, const TPageTransform& transform,
                           double printableWidth, double printableHeight) {
    return transform.X(text.X) < 0 || transform.Y(text.Y) < 0 ||
           transform.X(text.X + text.Width) > printableWidth ||
           transform.Y(text.Y + text.Height) > printableHeight;
}
