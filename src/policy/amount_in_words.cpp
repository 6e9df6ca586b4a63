/*
 * Spells a text of digits in words by padding it to fifteen digits and reading five groups of
 * three from the left. A group that is not zero adds its hundreds, tens, units and scale word
 * through Append, which skips empty words, so the tables hold an empty entry where a digit has no
 * word. A text of zeros, or an empty one, gives an empty result and not an error.
 */
#include "amount_in_words.h"

#include <array>

namespace {

using TWordRow = std::array<std::u16string_view, 10>;

constexpr TWordRow kHundreds{u"",       u"бир юз",  u"икки юз", u"уч юз",     u"тўрт юз",
                             u"беш юз", u"олти юз", u"етти юз", u"саккиз юз", u"тўққиз юз"};
// Entry 1 is empty because AmountInWords takes 10 to 19 whole from kTeens.
constexpr TWordRow kTens{u"",      u"",       u"йигирма", u"ўттиз",  u"қирқ",
                         u"эллик", u"олтмиш", u"етмиш",   u"саксон", u"тўқсон"};
constexpr TWordRow kTeens{u"ўн",     u"ўн бир",  u"ўн икки", u"ўн уч",     u"ўн тўрт",
                          u"ўн беш", u"ўн олти", u"ўн етти", u"ўн саккиз", u"ўн туққиз"};
// The two columns of units hold the same words in this language.
constexpr TWordRow kUnitsMasculine{u"",    u"бир",  u"икки", u"уч",     u"тўрт",
                                   u"беш", u"олти", u"етти", u"саккиз", u"туққиз"};
constexpr TWordRow kUnitsFeminine = kUnitsMasculine;

// Three grammatical-number forms of each scale word, groups from the left of 15 digits.
constexpr std::array<std::array<std::u16string_view, 3>, 5> kScales{{
    {u"триллион", u"триллион", u"триллион"},
    {u"миллиард", u"миллиард", u"миллиард"},
    {u"миллион", u"миллион", u"миллион"},
    {u"минг", u"минг", u"минг"},
    {u"", u"", u""},
}};

constexpr std::size_t kDigits = 15;
constexpr std::size_t kThousandsGroup = 3;

void Append(std::u16string& out, std::u16string_view word) {
    if (!word.empty()) {
        out += u' ';
        out += word;
    }
}

// Picks the column of kScales by the units digit. The columns hold the same words here, so the
// choice does not change the text.
std::size_t ScaleForm(std::size_t units) {
    if (units == 1) {
        return 1;
    }
    if (units >= 2 && units <= 4) {
        return 2;
    }
    return 0;
}

} // namespace

std::u16string AmountInWords(std::u16string_view digits) {
    for (const char16_t c : digits) {
        if (c < u'0' || c > u'9') {
            return std::u16string(kAmountInWordsError);
        }
    }
    // A longer text would make the padding length below wrap round, as it is unsigned.
    if (digits.size() > kDigits) {
        return std::u16string(kAmountInWordsError);
    }
    // 1234567 becomes 000 000 001 234 567, so group 2 is the millions and group 3 the thousands.
    const std::u16string padded =
        std::u16string(kDigits - digits.size(), u'0') + std::u16string(digits);
    std::u16string out;
    for (std::size_t g = 0; g < kScales.size(); ++g) {
        const auto h = static_cast<std::size_t>(padded[3 * g] - u'0');
        const auto t = static_cast<std::size_t>(padded[3 * g + 1] - u'0');
        const auto u = static_cast<std::size_t>(padded[3 * g + 2] - u'0');
        // Skipping the whole group also leaves out its scale word: 1000001 has no word for
        // thousands.
        if (h == 0 && t == 0 && u == 0) {
            continue;
        }
        Append(out, kHundreds[h]);
        if (t == 1) {
            Append(out, kTeens[u]);
            Append(out, kScales[g][0]);
        } else {
            Append(out, kTens[t]);
            Append(out, g == kThousandsGroup ? kUnitsFeminine[u] : kUnitsMasculine[u]);
            Append(out, kScales[g][ScaleForm(u)]);
        }
    }
    // Append put a space before the first word too.
    if (!out.empty()) {
        out.erase(0, 1);
    }
    return out;
}
