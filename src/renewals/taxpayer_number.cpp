#include "taxpayer_number.h"

#include "register/register_view.h"

#include <array>
#include <vector>

namespace {

constexpr std::size_t kDigits = 9;

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Of a word: Latin or Cyrillic, as the folded text holds them.
bool IsLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'\u0400' && c <= u'\u04FF');
}

// The words a taxpayer number is written after, folded.
constexpr std::array<std::u16string_view, 5> kMarkers{u"инн", u"стир", u"inn", u"stir", u"tin"};

// What may stand between the word and its digits, and between groups of the digits.
bool IsBetween(char16_t c) {
    return c == u' ' || c == u':' || c == u'\u2116' || c == u'-' || c == u'.' || c == u'\u00A0';
}

// The digits after a word at `from`, groups split by single spaces joined until there are
// nine; empty when they are not nine.
std::u16string DigitsAfter(std::u16string_view text, std::size_t from) {
    while (from < text.size() && IsBetween(text[from])) {
        ++from;
    }
    std::u16string digits;
    while (from < text.size()) {
        if (IsDigit(text[from])) {
            digits += text[from++];
        } else if (text[from] == u' ' && from + 1 < text.size() && IsDigit(text[from + 1]) &&
                   !digits.empty() && digits.size() < kDigits) {
            ++from;
        } else {
            break;
        }
    }
    return digits.size() == kDigits ? digits : std::u16string();
}

} // namespace

std::optional<std::u16string> TaxpayerNumber(std::u16string_view requisites) {
    const std::u16string folded = FoldCase(requisites);
    for (const std::u16string_view marker : kMarkers) {
        for (std::size_t at = folded.find(marker); at != std::u16string::npos;
             at = folded.find(marker, at + 1)) {
            const std::size_t end = at + marker.size();
            // A word of its own, not the end of a longer one.
            if ((at > 0 && IsLetter(folded[at - 1])) ||
                (end < folded.size() && IsLetter(folded[end]))) {
                continue;
            }
            if (std::u16string digits = DigitsAfter(folded, end); !digits.empty()) {
                return digits;
            }
        }
    }
    std::vector<std::u16string_view> runs;
    for (std::size_t at = 0; at < requisites.size();) {
        if (!IsDigit(requisites[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < requisites.size() && IsDigit(requisites[end])) {
            ++end;
        }
        if (end - at == kDigits) {
            runs.push_back(requisites.substr(at, kDigits));
        }
        at = end;
    }
    if (runs.size() == 1) {
        return std::u16string(runs.front());
    }
    return std::nullopt;
}
