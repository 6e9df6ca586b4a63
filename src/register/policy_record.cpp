/*
 * Converts the register's dates and figures to and from text without any locale. Dates are written
 * with AppendPadded and read back with DigitsAt, while figures are compared by their digits alone.
 * Unreadable input is answered with a value, -1 or a date that is not ok(), so callers have to
 * test for it.
 */
#include "policy_record.h"

#include <charconv>

void AppendPadded(std::string& out, long long value, std::size_t width) {
    char digits[24];
    const bool negative = value < 0;
    // Negated as unsigned, because the lowest long long has no positive counterpart and negating
    // it as signed would overflow.
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                                  : static_cast<unsigned long long>(value);
    const std::size_t count = static_cast<std::size_t>(
        std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    if (negative) {
        out += '-';
    }
    // The minus takes one place of the width: -5 at width 4 leaves room 3 for one digit, giving
    // "-005". At width 0 a minus makes room wrap to a huge number, which the width > 0 test keeps
    // from being used.
    const std::size_t room = width - (negative ? 1 : 0);
    if (width > 0 && room > count) {
        out.append(room - count, '0');
    }
    out.append(digits, count);
}

std::string IsoDate(std::chrono::year_month_day date) {
    std::string text;
    AppendPadded(text, static_cast<int>(date.year()), 4);
    text += '-';
    AppendPadded(text, static_cast<unsigned>(date.month()), 2);
    text += '-';
    AppendPadded(text, static_cast<unsigned>(date.day()), 2);
    return text;
}

int DigitsAt(std::string_view text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::chrono::year_month_day DateFromIso(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return {};
    }
    const int year = DigitsAt(text, 0, 4), month = DigitsAt(text, 5, 2), day = DigitsAt(text, 8, 2);
    if (year < 0 || month < 0 || day < 0) {
        return {};
    }
    // Month 13 or 30 February gets this far and makes a date that is not ok(); only the shape was
    // checked above.
    return std::chrono::year_month_day(std::chrono::year(year),
                                       std::chrono::month(static_cast<unsigned>(month)),
                                       std::chrono::day(static_cast<unsigned>(day)));
}

std::string FigureDigits(std::u16string_view grouped) {
    std::string digits;
    for (const char16_t c : grouped) {
        // A minus counts only before anything is kept, so "-2 230" gives "-2230" and "2-3" gives
        // "23".
        if ((c >= u'0' && c <= u'9') || (c == u'-' && digits.empty())) {
            digits += static_cast<char>(c);
        }
    }
    return digits;
}

bool SameFigure(std::u16string_view a, std::u16string_view b) {
    const std::string digitsA = FigureDigits(a), digitsB = FigureDigits(b);
    const auto hasDigits = [](const std::string& digits) {
        return digits.find_first_not_of('-') != std::string::npos;
    };
    // Without this, two different texts with no digits would both shrink to nothing and count as
    // equal.
    if (!hasDigits(digitsA) || !hasDigits(digitsB)) {
        return a == b;
    }
    return digitsA == digitsB;
}
