#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A form's number as the printing house put it on the form: its value and the width it is printed
// in, leading zeros included ("0012345" is 12345 in seven digits).
struct TFormNumber {
    std::int64_t Value = 0;
    int Width = 1;
    friend bool operator==(const TFormNumber&, const TFormNumber&) = default;
};

// Digits only, 1 to 18 of them, spaces around dropped; nothing for any other text.
std::optional<TFormNumber> ParseFormNumber(std::u16string_view text);

// The number as printed: its value in its width, zeros in front.
std::u16string FormNumberText(std::int64_t value, int width);
inline std::u16string FormNumberText(const TFormNumber& number) {
    return FormNumberText(number.Value, number.Width);
}

// Consecutive numbers of one width, first to last inclusive.
struct TNumberRange {
    std::int64_t First = 0, Last = 0;
    int Width = 1;
    std::int64_t Count() const { return Last - First + 1; }
    friend bool operator==(const TNumberRange&, const TNumberRange&) = default;
};

// "0012345–0012399" with an en dash, or the one number of a range of one.
std::u16string RangeText(const TNumberRange& range);
// The ranges, ", " between them.
std::u16string RangesText(const std::vector<TNumberRange>& ranges);

// Numbers given in ascending order, kept as the fewest ranges: each run of consecutive numbers of
// one width is one range.
class TRangeBuilder {
  public:
    void Add(std::int64_t value, int width);
    std::int64_t Count() const { return count_; }
    const std::vector<TNumberRange>& Ranges() const { return ranges_; }

  private:
    std::vector<TNumberRange> ranges_;
    std::int64_t count_ = 0;
};
