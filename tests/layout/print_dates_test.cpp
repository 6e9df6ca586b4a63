/*
 * Checks the three texts a printed date is split into, a two-digit year, a two-digit day and an
 * Uzbek month name, each made by its own function from the same date.
 */
#include "layout/print_dates.h"
#include "policy/text_encoding.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

TEST(PrintDates, YearDayAndMonthPieces) {
    // Each month appears once, so every name is checked. 1 January 2005 gives "05" and "01" and
    // 2000 gives "00", which shows that leading zeros are kept.
    const struct {
        year_month_day Date;
        const char *Year, *Day, *Month;
    } cases[] = {
        {2021y / March / 5, "21", "05", "март"},
        {2020y / December / 31, "20", "31", "декабр"},
        {2005y / January / 1, "05", "01", "январ"},
        {2000y / February / 29, "00", "29", "феврал"},
        {2024y / April / 10, "24", "10", "апрел"},
        {2024y / May / 10, "24", "10", "май"},
        {2024y / June / 10, "24", "10", "июн"},
        {2024y / July / 10, "24", "10", "июл"},
        {2024y / August / 10, "24", "10", "август"},
        {2024y / September / 9, "24", "09", "сентябр"},
        {2024y / October / 10, "24", "10", "октябр"},
        {2024y / November / 10, "24", "10", "ноябр"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToUtf8(YearPiece(c.Date)), c.Year);
        EXPECT_EQ(ToUtf8(DayPiece(c.Date)), c.Day);
        EXPECT_EQ(ToUtf8(MonthName(c.Date)), c.Month);
    }
}

} // namespace
