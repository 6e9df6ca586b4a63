/*
 * Writes a form origin as text with two decimals a coordinate and reads it back, taking both
 * coordinates or neither.
 */
#include "form_origin.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// std::to_chars and std::from_chars know no locale.
std::string Number(double value) {
    // Fixed notation writes out each digit: the largest double has 309 before the point, so 308 +
    // 8 characters hold it with a sign, the point and two decimals.
    char buffer[std::numeric_limits<double>::max_exponent10 + 8];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return {buffer, result.ptr};
}

std::optional<double> ReadNumber(const char* begin, const char* end) {
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
    // from_chars accepts "nan", which no range comparison would stop, hence the finiteness check;
    // ptr != end refuses trailing text, as in "1.5mm".
    if (ec != std::errc() || ptr != end || !std::isfinite(value) ||
        std::fabs(value) > kMaxFormOriginMm) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string FormOriginText(const TFormOrigin& origin) {
    return Number(origin.XMm) + ";" + Number(origin.YMm);
}

std::optional<TFormOrigin> ParseFormOrigin(const std::string& text) {
    const std::size_t separator = text.find(';');
    if (separator == std::string::npos) {
        return std::nullopt;
    }
    const std::optional<double> x = ReadNumber(text.data(), text.data() + separator);
    const std::optional<double> y =
        ReadNumber(text.data() + separator + 1, text.data() + text.size());
    if (!x || !y) {
        return std::nullopt;
    }
    return TFormOrigin{*x, *y};
}
