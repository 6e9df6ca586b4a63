#include "numbers.h"

#include "text_encoding.h"
#include "texts/messages.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Reads a canonical ASCII number, decimal digits and a power of ten ("-12345e-8"), rounded to
// nearest. Overflow throws; an underflowing value is kept as the nearest subnormal or zero. The
// text has neither a decimal point nor grouping, the only parts of a number a C locale sets, so
// no locale changes how strtold reads it (the tests run under Russian and Uzbek ones too).
// glibc's and MinGW-w64's strtold both round correctly to the 64-bit significand; std::from_chars
// would need no such argument, but MinGW-w64's reads a long double through a double.
Extended ReadCanonical(const std::string& canonical, std::u16string_view original) {
    errno = 0;
    char* end = nullptr;
    const Extended value = std::strtold(canonical.c_str(), &end);
    if (end != canonical.c_str() + canonical.size() || (errno == ERANGE && std::isinf(value))) {
        throw TConversionError(original);
    }
    return value;
}

// A decimal exponent's digits as a number, held within a range where every value beyond it
// overflows or underflows whatever the mantissa.
long long ExponentValue(const std::string& digits) {
    constexpr long long kLimit = 1'000'000'000;
    long long value = 0;
    for (const char c : digits) {
        value = std::min(kLimit, value * 10 + (c - '0'));
    }
    return value;
}

// |x| = 0.D × 10^Exponent with D the 18 significant digits, rounded to nearest, ties to even.
struct TDecimalExpansion {
    bool Negative;
    std::string Digits;
    int Exponent;
};

TDecimalExpansion Expand18(Extended x) {
    if (!std::isfinite(x)) {
        throw TOverflowError();
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x),
                                      std::chars_format::scientific, 17);
    const std::string text(buffer, result.ptr);
    // text is "d.ddddddddddddddddde±XX"
    const auto e = text.find('e');
    TDecimalExpansion out{std::signbit(x), text.substr(0, 1) + text.substr(2, e - 2), 0};
    const char* exponent = text.data() + e + 1;
    exponent += *exponent == '+' ? 1 : 0;
    std::from_chars(exponent, text.data() + text.size(), out.Exponent);
    ++out.Exponent;
    return out;
}

// Adds one to a string of decimal digits; returns true when it grew by a digit.
bool IncrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

} // namespace

TConversionError::TConversionError(std::u16string_view text)
    : TConversionError(FormatText(messages::NotANumber, {text})) {}

TOverflowError::TOverflowError() : std::runtime_error(ToUtf8(messages::Overflow)) {}

TConversionError::TConversionError(const std::u16string& message)
    : std::runtime_error(ToUtf8(message)), message_(message) {}

Extended ParseNumber(std::u16string_view text, const TFormatSettings& fs) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == u' ') {
        ++i;
    }
    std::string canonical;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-') {
            canonical += '-';
        }
        ++i;
    }
    std::string digits;
    long long fractionDigits = 0;
    bool separatorSeen = false;
    for (; i < n; ++i) {
        if (IsDigit(text[i])) {
            digits += static_cast<char>(text[i]);
            fractionDigits += separatorSeen ? 1 : 0;
        } else if (text[i] == fs.DecimalSeparator && !separatorSeen) {
            separatorSeen = true;
        } else {
            break;
        }
    }
    if (digits.empty() && !separatorSeen) {
        throw TConversionError(text);
    }
    // A lone separator reads as zero.
    canonical += digits.empty() ? std::string("0") : digits;
    long long exponent = 0;
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        bool negative = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negative = text[i] == u'-';
            ++i;
        }
        std::string exponentDigits;
        while (i < n && IsDigit(text[i])) {
            exponentDigits += static_cast<char>(text[i]);
            ++i;
        }
        // A bare E (digits absent) reads as if it were not there.
        exponent = negative ? -ExponentValue(exponentDigits) : ExponentValue(exponentDigits);
    }
    // The decimal point goes into the exponent.
    canonical += 'e' + std::to_string(exponent - fractionDigits);
    while (i < n && text[i] == u' ') {
        ++i;
    }
    if (i != n) {
        throw TConversionError(text);
    }
    return ReadCanonical(canonical, text);
}

std::u16string GeneralText(Extended x, const TFormatSettings& fs) {
    if (x == 0) {
        return u"0";
    }
    const TDecimalExpansion expansion = Expand18(x);
    std::string digits = expansion.Digits.substr(0, 15);
    int exponent = expansion.Exponent;
    if (expansion.Digits[15] >= '5' && IncrementDigits(digits)) {
        digits.pop_back();
        ++exponent;
    }
    digits.erase(digits.find_last_not_of('0') + 1);

    std::u16string out = expansion.Negative ? u"-" : u"";
    if (exponent > 15 || exponent < -3) {
        out += static_cast<char16_t>(digits[0]);
        if (digits.size() > 1) {
            out += fs.DecimalSeparator;
            out += FromAscii(digits.substr(1));
        }
        out += u'E';
        out += FromAscii(std::to_string(exponent - 1));
    } else if (exponent <= 0) {
        out += u'0';
        out += fs.DecimalSeparator;
        out += std::u16string(static_cast<std::size_t>(-exponent), u'0');
        out += FromAscii(digits);
    } else if (digits.size() <= static_cast<std::size_t>(exponent)) {
        out += FromAscii(digits);
        out += std::u16string(static_cast<std::size_t>(exponent) - digits.size(), u'0');
    } else {
        out += FromAscii(digits.substr(0, static_cast<std::size_t>(exponent)));
        out += fs.DecimalSeparator;
        out += FromAscii(digits.substr(static_cast<std::size_t>(exponent)));
    }
    return out;
}

std::u16string GroupedText(Extended x, const TFormatSettings& fs) {
    if (x == 0) {
        return u"0";
    }
    const TDecimalExpansion expansion = Expand18(x);
    const int length = static_cast<int>(expansion.Digits.size());
    const int exponent = expansion.Exponent;
    std::string whole;
    if (exponent > 0) {
        whole = expansion.Digits.substr(0, static_cast<std::size_t>(std::min(exponent, length)));
        if (exponent > length) {
            whole.append(static_cast<std::size_t>(exponent - length), '0');
        }
    }
    const char firstDropped = exponent >= 0 && exponent < length
                                  ? expansion.Digits[static_cast<std::size_t>(exponent)]
                                  : '0';
    if (firstDropped >= '5') {
        IncrementDigits(whole);
    }
    if (whole.empty()) {
        return u"0";
    }
    std::u16string out = expansion.Negative ? u"-" : u"";
    for (std::size_t k = 0; k < whole.size(); ++k) {
        if (k > 0 && (whole.size() - k) % 3 == 0) {
            out += fs.ThousandSeparator;
        }
        out += static_cast<char16_t>(whole[k]);
    }
    return out;
}
