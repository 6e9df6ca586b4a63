/*
 * Reads form numbers into a value and a width, and writes numbers and ranges back in that width,
 * so leading zeros survive the round trip. The width only pads: a value with more digits is
 * written in full. TRangeBuilder gathers ascending numbers into ranges that RangesText can print.
 */
#include "form_number.h"

namespace {

// Eighteen digits always fit a signed 64-bit value.
constexpr std::size_t kMostDigits = 18;

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\u00A0';
}

} // namespace

std::optional<TFormNumber> ParseFormNumber(std::u16string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    // The length is limited before the loop so that value * 10 cannot overflow. Leading zeros
    // count towards it.
    if (text.empty() || text.size() > kMostDigits) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - u'0');
    }
    return TFormNumber{value, static_cast<int>(text.size())};
}

std::u16string FormNumberText(std::int64_t value, int width) {
    std::u16string digits;
    // Digits come from the right, 123 giving 3, 23, 123. The loop runs at least once, so 0 is
    // written as one digit.
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value > 0);
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), u'0');
    }
    return digits;
}

std::u16string RangeText(const TNumberRange& range) {
    std::u16string text = FormNumberText(range.First, range.Width);
    if (range.Last != range.First) {
        text += u'\u2013';
        text += FormNumberText(range.Last, range.Width);
    }
    return text;
}

std::u16string RangesText(const std::vector<TNumberRange>& ranges) {
    std::u16string text;
    for (const TNumberRange& range : ranges) {
        if (!text.empty()) {
            text += u", ";
        }
        text += RangeText(range);
    }
    return text;
}

void TRangeBuilder::Add(std::int64_t value, int width) {
    ++count_;
    // Only the last range can grow, which is why the numbers must come in ascending order: 7, 8,
    // 10 give 7–8 and 10. A change of width starts a new range, as does a number given twice.
    if (!ranges_.empty() && ranges_.back().Last + 1 == value && ranges_.back().Width == width) {
        ranges_.back().Last = value;
        return;
    }
    ranges_.push_back({value, value, width});
}
