/*
 * Formats a date's pieces for the printed pages independently of any locale, so the print stays
 * the same on every workstation.
 */
#include "print_dates.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::u16string_view, 12> kMonthNames{
    u"январ", u"феврал", u"март",    u"апрел",  u"май",   u"июн",
    u"июл",   u"август", u"сентябр", u"октябр", u"ноябр", u"декабр"};

// Keeps the last two decimal digits: 7 gives "07" and 123 gives "23".
std::u16string TwoDigits(unsigned value) {
    return {static_cast<char16_t>(u'0' + value / 10 % 10),
            static_cast<char16_t>(u'0' + value % 10)};
}

} // namespace

std::u16string YearPiece(std::chrono::year_month_day d) {
    const int year = static_cast<int>(d.year());
    // The remainder of a negative year is negative, so 100 is added before the second remainder:
    // -5 gives 95, and 2025 still gives 25.
    return TwoDigits(static_cast<unsigned>((year % 100 + 100) % 100));
}

std::u16string DayPiece(std::chrono::year_month_day d) {
    return TwoDigits(static_cast<unsigned>(d.day()));
}

std::u16string MonthName(std::chrono::year_month_day d) {
    // Months count from 1 and the array from 0. An invalid month 0 wraps to a huge index, so at()
    // throws instead of reading outside the array.
    return std::u16string(kMonthNames.at(static_cast<unsigned>(d.month()) - 1));
}
