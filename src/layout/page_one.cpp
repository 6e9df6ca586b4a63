/*
 * Turns the window's values into the texts of the form's first page, each with its fixed pixel
 * position. The caller's figures arrive already grouped, so digits are printed as given, while the
 * wording is built from a copy stripped of separators. Nothing is drawn or checked here.
 */
#include "page_one.h"

#include "policy/amount_in_words.h"
#include "print_dates.h"

namespace {

// Drops only this one character and keeps everything else: with u',' "1,250,000" becomes
// "1250000", while another grouping character would stay in the text passed on to be spelled.
std::u16string WithoutSeparators(std::u16string_view grouped, char16_t separator) {
    std::u16string digits;
    for (const char16_t c : grouped) {
        if (c != separator) {
            digits += c;
        }
    }
    return digits;
}

std::u16string InWords(std::u16string_view grouped, char16_t separator) {
    // The zero тийин are fixed text, matching the ",00" appended to the same figures in digits.
    return u"(" + AmountInWords(WithoutSeparators(grouped, separator)) + u" сўм 00 тийин)";
}

} // namespace

TPageLayout BuildPageOne(const TPageOneInput& input) {
    const char16_t thousandSeparator = input.FiguresThousandSeparator;
    return {{
        {2600, 2400, input.InsurerNameLine},
        {300, 2750, input.InsurerAddressLine},
        {300, 3400, input.NotaryName},
        {300, 3750, input.NotaryRequisites},
        {1300, 4100, input.SumDisplay + u",00"},
        {300, 4400, InWords(input.SumDisplay, thousandSeparator)},
        {1300, 4750, InWords(input.PremiumDisplay, thousandSeparator)},
        {300, 5100, input.PremiumDisplay + u",00"},
        {2600, 5100, YearPiece(input.IssueDate)},
        {3050, 5100, DayPiece(input.IssueDate)},
        {3500, 5100, MonthName(input.IssueDate)},
        {1150, 5500, YearPiece(input.StartDate)},
        {1600, 5500, DayPiece(input.StartDate)},
        {2000, 5500, MonthName(input.StartDate)},
        {2850, 5500, YearPiece(input.EndDate)},
        {3350, 5500, DayPiece(input.EndDate)},
        {3800, 5500, MonthName(input.EndDate)},
    }};
}
