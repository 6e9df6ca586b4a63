#pragma once

#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

// Every figure of a policy is computed in the x87 extended format: 64-bit significand.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended needs a 64-bit significand (x86 extended precision)");

// The user's regional separators, read afresh for every conversion by the caller.
struct TFormatSettings {
    char16_t DecimalSeparator;
    char16_t ThousandSeparator;
};

// A text that is not a number in the accepted form, or a number beyond Extended's range.
class TConversionError : public std::runtime_error {
  public:
    explicit TConversionError(std::u16string_view text);
    std::u16string Message() const { return message_; }

  private:
    TConversionError(const std::u16string& message);
    std::u16string message_;
};

// An arithmetic result that is not a finite number; it is never rendered.
class TOverflowError : public std::runtime_error {
  public:
    TOverflowError();
};

// Optional spaces, sign, digits with at most one decimal separator, optional exponent
// (E or e, optional sign, digits that may be absent), trailing spaces. Rounds to nearest.
Extended ParseNumber(std::u16string_view text, const TFormatSettings& fs);

// Shortest text with at most 15 significant digits, fixed or scientific, no grouping.
std::u16string GeneralText(Extended x, const TFormatSettings& fs);

// Whole number (halves away from zero) grouped in threes with the thousands separator.
std::u16string GroupedText(Extended x, const TFormatSettings& fs);
