#include "register_view.h"

#include <algorithm>

namespace {

char16_t FoldLetter(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= u'\u0410' && c <= u'\u042F')) {
        return static_cast<char16_t>(c + 0x20);
    }
    if (c >= u'\u0400' && c <= u'\u040F') { // Ѐ … Џ, Ў among them
        return static_cast<char16_t>(c + 0x50);
    }
    // Қ, Ғ, Ҳ and the other letters of the Cyrillic supplement come in upper/lower pairs, the
    // upper even but for Ӂ … ӎ.
    const bool evenPairs = (c >= u'\u0460' && c <= u'\u04BF') || (c >= u'\u04D0' && c <= u'\u04FF');
    const bool oddPairs = c >= u'\u04C1' && c <= u'\u04CE';
    if ((evenPairs && c % 2 == 0) || (oddPairs && c % 2 == 1)) {
        return static_cast<char16_t>(c + 1);
    }
    return c;
}

// Digits only, with no sign: the magnitude of a whole number.
std::string AddMagnitudes(const std::string& a, const std::string& b) {
    std::string sum;
    int carry = 0;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry != 0; ++i) {
        const int da = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
        const int db = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        const int d = da + db + carry;
        sum += static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    std::reverse(sum.begin(), sum.end());
    return sum;
}

bool LessMagnitude(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// a - b for magnitudes with a >= b.
std::string SubtractMagnitudes(const std::string& a, const std::string& b) {
    std::string difference;
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int d =
            (a[a.size() - 1 - i] - '0') - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        borrow = d < 0 ? 1 : 0;
        difference += static_cast<char>('0' + (d + 10) % 10);
    }
    while (difference.size() > 1 && difference.back() == '0') {
        difference.pop_back();
    }
    std::reverse(difference.begin(), difference.end());
    return difference;
}

std::string Trimmed(std::string digits) {
    const auto first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

} // namespace

std::u16string FoldCase(std::u16string_view text) {
    std::u16string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldLetter);
    return folded;
}

bool Matches(const TPolicyRecord& record, const TRegisterFilter& filter,
             const TUtcOffsetAt& localOffset) {
    if (filter.Status && record.Status != *filter.Status) {
        return false;
    }
    if (filter.PrintedFrom || filter.PrintedTo) {
        const std::chrono::year_month_day day = LocalPrintDay(record, localOffset);
        if (!day.ok() || (filter.PrintedFrom && day < *filter.PrintedFrom) ||
            (filter.PrintedTo && day > *filter.PrintedTo)) {
            return false;
        }
    }
    if (filter.Text.empty()) {
        return true;
    }
    const std::u16string wanted = FoldCase(filter.Text);
    return FoldCase(record.NotaryName).find(wanted) != std::u16string::npos ||
           FoldCase(record.NotaryRequisites).find(wanted) != std::u16string::npos;
}

std::string AddDecimal(const std::string& a, const std::string& b) {
    const bool negativeA = !a.empty() && a[0] == '-';
    const bool negativeB = !b.empty() && b[0] == '-';
    const std::string ma = Trimmed(negativeA ? a.substr(1) : a);
    const std::string mb = Trimmed(negativeB ? b.substr(1) : b);
    if (negativeA == negativeB) {
        const std::string sum = AddMagnitudes(ma, mb);
        return negativeA && sum != "0" ? "-" + sum : sum;
    }
    // Opposite signs: the larger magnitude's sign wins.
    const bool aLarger = !LessMagnitude(ma, mb);
    const std::string difference =
        aLarger ? SubtractMagnitudes(ma, mb) : SubtractMagnitudes(mb, ma);
    const bool negative = aLarger ? negativeA : negativeB;
    return negative && difference != "0" ? "-" + difference : difference;
}

TRegisterTotals Totals(const std::vector<const TPolicyRecord*>& shown) {
    TRegisterTotals totals;
    for (const TPolicyRecord* record : shown) {
        ++totals.Count;
        const std::string digits = FigureDigits(record->PremiumDisplay);
        if (!digits.empty() && digits != "-") {
            totals.PremiumSum = AddDecimal(totals.PremiumSum, digits);
        }
    }
    return totals;
}
