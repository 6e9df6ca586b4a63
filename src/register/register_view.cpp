/*
 * Selects, searches and totals register records, both in memory and by way of a database query.
 * Matches tests a record directly, while QueryFor turns the same filter into folded text and UTC
 * bounds. FoldCase serves both paths and SearchText, so a change to it must also reach text
 * already stored folded. Sums are worked out on strings of decimal digits, which no premium can
 * overflow.
 */
#include "register_view.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

namespace {

// One UTF-16 unit gives one unit, so folding keeps a text's length. А (U+0410) plus 0x20 is а
// (U+0430), and Ў (U+040E) plus 0x50 is ў (U+045E).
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
    // Here the upper letter is the odd one: Ӂ (U+04C1) folds to U+04C2. U+04C0 lies in neither
    // range and stays as it is.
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
    // Goes from the last digit to the first and on while a carry is left: 95 + 7 writes 2, 0, 1,
    // which reversed is "102".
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

// A shorter number is the smaller, and equal lengths compare as text. This holds only without
// leading zeros, which is why AddDecimal trims both numbers first.
bool LessMagnitude(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// a - b for magnitudes with a >= b.
std::string SubtractMagnitudes(const std::string& a, const std::string& b) {
    std::string difference;
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // d lies between -10 and 9, so adding 10 before the remainder keeps the digit from being
        // negative. 102 - 95 gives 7, 0, 0 from the right, and the loop below drops the zeros to
        // leave "7".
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

// An empty text or one of zeros alone becomes "0", so the arithmetic above has at least one digit
// to work on.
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
        // A record whose print day can't be told fails once either date is set, but passes a
        // filter without dates.
        if (!day.ok() || (filter.PrintedFrom && day < *filter.PrintedFrom) ||
            (filter.PrintedTo && day > *filter.PrintedTo)) {
            return false;
        }
    }
    if (filter.Text.empty()) {
        return true;
    }
    // The two fields are searched apart, so a text that begins in the name and ends in the
    // requisites is not found.
    const std::u16string wanted = FoldCase(filter.Text);
    return FoldCase(record.NotaryName).find(wanted) != std::u16string::npos ||
           FoldCase(record.NotaryRequisites).find(wanted) != std::u16string::npos;
}

// Equal signs add the magnitudes; opposite signs subtract the smaller from the larger: "-5" and
// "12" give "7". Zero comes out as "0", never "-0", and an empty text counts as zero.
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
        // A premium without digits adds nothing to the sum, though its record is still counted.
        if (!digits.empty() && digits != "-") {
            totals.PremiumSum = AddDecimal(totals.PremiumSum, digits);
        }
    }
    return totals;
}

std::string UtcStartOfLocalDay(std::chrono::year_month_day day, const TUtcOffsetAt& localOffset) {
    using namespace std::chrono;
    // The local midnight read as if it were UTC. With an offset of +5 hours, 2027-03-20 00:00
    // becomes 2027-03-19T19:00:00Z.
    const sys_seconds asIfUtc{sys_days(day).time_since_epoch()};
    // The offset in force at the local midnight, which the guess from the offset at the same
    // reading in UTC finds unless summer time changes within those hours.
    const sys_seconds guess = asIfUtc - localOffset(asIfUtc);
    const sys_seconds start = asIfUtc - localOffset(guess);
    const year_month_day date{floor<days>(start)};
    const hh_mm_ss time{start - floor<days>(start)};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

bool SelectsTheSame(const TRegisterQuery& a, const TRegisterQuery& b) {
    return a.FoldedText == b.FoldedText && a.PrintedFromUtc == b.PrintedFromUtc &&
           a.PrintedBeforeUtc == b.PrintedBeforeUtc && a.Status == b.Status;
}

TRegisterQuery QueryFor(const TRegisterFilter& filter, const TUtcOffsetAt& localOffset,
                        std::size_t sortColumn, bool descending) {
    TRegisterQuery query{.FoldedText = FoldCase(filter.Text),
                         .Status = filter.Status,
                         .SortColumn = sortColumn,
                         .Descending = descending};
    if (filter.PrintedFrom) {
        query.PrintedFromUtc = UtcStartOfLocalDay(*filter.PrintedFrom, localOffset);
    }
    if (filter.PrintedTo) {
        // The bound is exclusive, so the last day is taken whole by asking for the start of the
        // next one. The day is added to the date, not 24 hours to the instant: month ends carry
        // over, and a day of 23 or 25 hours still ends at its own midnight.
        query.PrintedBeforeUtc = UtcStartOfLocalDay(
            std::chrono::sys_days(*filter.PrintedTo) + std::chrono::days(1), localOffset);
    }
    return query;
}

// The separator keeps a search from matching across the end of the name and the start of the
// requisites, as Matches would not find that either.
std::u16string SearchText(const TPolicyRecord& record) {
    return FoldCase(record.NotaryName) + kSearchSeparator + FoldCase(record.NotaryRequisites);
}

std::optional<std::int64_t> FigureTiyin(std::u16string_view grouped) {
    const std::string digits = FigureDigits(grouped);
    if (digits.empty() || digits == "-") {
        return 0;
    }
    std::int64_t sums = 0;
    // Digits that don't fit in 64 bits, or characters left after them, give nothing. The limits
    // are divided by 100 so that the multiplication below can't overflow.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), sums);
    if (error != std::errc() || end != digits.data() + digits.size() ||
        sums > std::numeric_limits<std::int64_t>::max() / 100 ||
        sums < std::numeric_limits<std::int64_t>::min() / 100) {
        return std::nullopt;
    }
    return sums * 100;
}

// The last two digits are cut off, not rounded: "199" gives "1". With two digits or fewer no whole
// sum is left, so "-50" gives "0" without a sign.
std::string WholeSums(const std::string& tiyin) {
    const bool negative = !tiyin.empty() && tiyin[0] == '-';
    const std::string magnitude = Trimmed(negative ? tiyin.substr(1) : tiyin);
    const std::string sums =
        magnitude.size() > 2 ? magnitude.substr(0, magnitude.size() - 2) : std::string("0");
    return negative && sums != "0" ? "-" + sums : sums;
}
