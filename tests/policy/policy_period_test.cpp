/*
 * Checks the calendar rules behind a policy's dates. PolicyEndDate adds whole months, falls back
 * to the month's last day where the day does not exist, and then goes back one day. OpeningDates
 * builds on the same rule: issued today, starting tomorrow, ending a year later less a day. The
 * last test fixes the months of each term and the order of the term texts in both languages.
 */
#include "policy/policy_period.h"
#include "texts/language_texts.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

TEST(PolicyEndDate, MonthRuleLessOneDay) {
    // The fallback to the month's end comes before the day is taken off: 31 January plus 3 months
    // is 30 April, so the end is 29 April. Taking the day off first would give 30 April.
    struct {
        year_month_day Start;
        int Months;
        year_month_day End;
    } const cases[] = {
        {2020y / May / 28, 12, 2021y / May / 27},
        {2020y / January / 31, 3, 2020y / April / 29},
        {2020y / February / 29, 12, 2021y / February / 27},
        {2021y / March / 1, 6, 2021y / August / 31},
        {2020y / November / 30, 3, 2021y / February / 27},
        {2023y / November / 30, 3, 2024y / February / 28},
        {2020y / January / 1, 12, 2020y / December / 31},
        {2020y / December / 31, 9, 2021y / September / 29},
        {2023y / March / 1, 12, 2024y / February / 29},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PolicyEndDate(c.Start, c.Months), c.End)
            << int(c.Start.year()) << "-" << unsigned(c.Start.month()) << "-"
            << unsigned(c.Start.day()) << " + " << c.Months;
    }
}

TEST(OpeningDates, StartTomorrowOneYearIssuedToday) {
    const TOpeningDates d = OpeningDates(2020y / May / 27);
    EXPECT_EQ(d.Start, 2020y / May / 28);
    EXPECT_EQ(d.End, 2021y / May / 27);
    EXPECT_EQ(d.Issue, 2020y / May / 27);
}

TEST(OpeningDates, EndFollowsTheYearRuleAcrossTheLeapDay) {
    // Today + 365 days would end the policy on 9 March 2024, a day short of a year.
    const TOpeningDates d = OpeningDates(2023y / March / 10);
    EXPECT_EQ(d.Start, 2023y / March / 11);
    EXPECT_EQ(d.End, 2024y / March / 10);
    // Tomorrow is a calendar step, so it carries over the end of a month and a year.
    EXPECT_EQ(OpeningDates(2023y / December / 31).Start, 2024y / January / 1);
}

TEST(Terms, MonthsAndItemsInBothLanguages) {
    EXPECT_EQ(TermMonths(TPolicyTerm::OneYear), 12);
    EXPECT_EQ(TermMonths(TPolicyTerm::ThreeMonths), 3);
    EXPECT_EQ(TermMonths(TPolicyTerm::SixMonths), 6);
    EXPECT_EQ(TermMonths(TPolicyTerm::NineMonths), 9);
    // Whole arrays are compared, so the order counts too: one year comes first, then three, six
    // and nine months.
    const std::array<std::u16string_view, 4> uzbek{u"1 Йил", u"3 Ой", u"6 Ой", u"9 Ой"};
    const std::array<std::u16string_view, 4> russian{u"1 Год", u"3 Месяца", u"6 Месяцев",
                                                     u"9 Месяцев"};
    EXPECT_EQ(LanguageTexts(TLanguage::Uzbek).TermItems, uzbek);
    EXPECT_EQ(LanguageTexts(TLanguage::Russian).TermItems, russian);
}

} // namespace
