#include "monthly_report/monthly_figures.h"
#include "policy/text_encoding.h"
#include "support/csv_reader.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

seconds Tashkent(sys_seconds) {
    return hours(5);
}

// Central European time: +01:00, +02:00 in summer from 01:00 UTC on 28 March 2027.
seconds Berlin(sys_seconds instant) {
    const sys_seconds summer = sys_days(2027y / March / 28) + hours(1);
    return instant >= summer ? hours(2) : hours(1);
}

TEST(MonthRange, TheLastTwelveMonthsAcrossTheYear) {
    const TMonthRange range = LastTwelveMonths(2027y / January / 4);
    EXPECT_EQ(range.First, 2026y / February);
    EXPECT_EQ(range.Last, 2027y / January);
    const std::vector<year_month> months = MonthsOf(range);
    ASSERT_EQ(months.size(), 12u);
    EXPECT_EQ(months[10], 2026y / December);
    EXPECT_TRUE(MonthsOf({2027y / March, 2027y / February}).empty());
}

TEST(MonthBounds, LocalMidnightsAtTheOffsetInForce) {
    const TMonthBounds tashkent = MonthBounds(2027y / January, Tashkent);
    EXPECT_EQ(tashkent.FromUtc, "2026-12-31T19:00:00Z");
    EXPECT_EQ(tashkent.BeforeUtc, "2027-01-31T19:00:00Z");
    // March begins in winter time and April in summer time.
    const TMonthBounds berlin = MonthBounds(2027y / March, Berlin);
    EXPECT_EQ(berlin.FromUtc, "2027-02-28T23:00:00Z");
    EXPECT_EQ(berlin.BeforeUtc, "2027-03-31T22:00:00Z");
}

TEST(AverageSums, ExactToTheTiyinRoundedHalfUp) {
    const struct {
        std::string Tiyin;
        std::int64_t Count;
        std::string Average;
    } cases[] = {
        {"669000000", 3, "2230000.00"},
        {"100", 3, "0.33"},
        {"200", 3, "0.67"},
        {"50", 100, "0.01"},
        {"49", 100, "0.00"},
        {"0", 0, "0.00"},
        {"9000000000000000000", 7, "12857142857142857.14"},
        {"-300", 2, "-1.50"},
        {"not a number", 2, "0.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AverageSums(c.Tiyin, c.Count), c.Average) << c.Tiyin << " / " << c.Count;
    }
}

TEST(MonthRows, TheTableAndItsCsvInBothLanguages) {
    const std::vector<year_month> months{2027y / February, 2027y / March};
    const std::vector<TMonthFigures> figures{{3, 1, "669000000"}, {0, 0, "0"}};
    const auto rows = MonthRows(months, figures, TLanguage::Russian);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::u16string>{u"Месяц", u"Выдано", u"Испорчено", u"Премии",
                                                    u"Средняя премия"}));
    EXPECT_EQ(rows[1],
              (std::vector<std::u16string>{u"2027-02", u"3", u"1", u"6690000", u"2230000.00"}));
    EXPECT_EQ(rows[2], (std::vector<std::u16string>{u"2027-03", u"0", u"0", u"0", u"0.00"}));
    EXPECT_EQ(MonthRows(months, figures, TLanguage::Uzbek)[0][1], u"Берилган");
    const auto read = ReadCsv(FromUtf8(MonthCsv(rows).substr(3)));
    ASSERT_GE(read.size(), 3u);
    EXPECT_EQ(read[1], rows[1]);

    const auto byTerritory =
        BreakdownRows(u"Территория",
                      {{TerritoryName(0, TLanguage::Russian), {2, 0, "446000000"}},
                       {TerritoryName(4, TLanguage::Russian), {1, 0, "111500000"}}},
                      TLanguage::Russian);
    EXPECT_EQ(byTerritory[0], (std::vector<std::u16string>{u"Территория", u"Выдано", u"Премии",
                                                           u"Средняя премия"}));
    EXPECT_EQ(byTerritory[1],
              (std::vector<std::u16string>{u"Город", u"2", u"4460000", u"2230000.00"}));
    EXPECT_EQ(byTerritory[2][0], u"? (4)");
}

} // namespace
