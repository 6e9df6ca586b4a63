#include "monthly_report/monthly_figures.h"
#include "register_store/store_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

class RegisterMonths : public TBothRegisters {};

seconds Tashkent(sys_seconds) {
    return hours(5);
}

// The month's sums are those the register window's totals give for the same print dates and
// status, on each database; a print at half past midnight local time belongs to the new month.
TEST_P(RegisterMonths, EachMonthsSumsAreTheRegistersOwnTotals) {
    const struct {
        const char* Printed;
        TRecordStatus Status;
        TTerritory Territory;
        std::u16string_view Tariff, Premium;
    } policies[] = {
        {"2027-01-10T09:00:00Z", TRecordStatus::Issued, TTerritory::City, u"1", u"2 230 000"},
        {"2027-01-31T18:59:59Z", TRecordStatus::Issued, TTerritory::District, u"1", u"1 115 000"},
        {"2027-01-20T09:00:00Z", TRecordStatus::Spoiled, TTerritory::City, u"1", u"2 230 000"},
        // 1 March, 00:30 in Tashkent.
        {"2027-02-28T19:30:00Z", TRecordStatus::Issued, TTerritory::City, u"1,5", u"3 345 001"},
        {"2027-03-15T09:00:00Z", TRecordStatus::Issued, TTerritory::District, u"1,5", u"1 672 500"},
        {"2027-03-16T09:00:00Z", TRecordStatus::Issued, TTerritory::City, u"1", u"2 230 000"},
        {"2027-03-17T09:00:00Z", TRecordStatus::Spoiled, TTerritory::District, u"1", u"1 115 000"},
    };
    TRegisterStore store(connection_);
    for (const auto& p : policies) {
        TPolicyRecord r = Record(u"Каримов", p.Printed);
        r.Status = p.Status;
        r.Territory = p.Territory;
        r.TariffText = p.Tariff;
        r.PremiumDisplay = p.Premium;
        store.Add(r);
    }
    const std::vector<year_month> months = MonthsOf({2027y / January, 2027y / March});
    std::vector<TMonthBounds> bounds;
    for (const year_month month : months) {
        bounds.push_back(MonthBounds(month, Tashkent));
    }
    const std::vector<TMonthFigures> figures = store.MonthFigures(bounds);
    ASSERT_EQ(figures.size(), 3u);
    for (std::size_t i = 0; i < months.size(); ++i) {
        SCOPED_TRACE(IsoMonth(months[i]));
        const TRegisterFilter month{.PrintedFrom = months[i] / 1, .PrintedTo = months[i] / last};
        TRegisterFilter issued = month;
        issued.Status = TRecordStatus::Issued;
        TRegisterFilter spoiled = month;
        spoiled.Status = TRecordStatus::Spoiled;
        const TRegisterTotals issuedTotals = store.Totals(QueryFor(issued, Tashkent));
        EXPECT_EQ(static_cast<std::size_t>(figures[i].Issued), issuedTotals.Count);
        EXPECT_EQ(WholeSums(figures[i].PremiumTiyin), issuedTotals.PremiumSum);
        EXPECT_EQ(static_cast<std::size_t>(figures[i].Spoiled),
                  store.Totals(QueryFor(spoiled, Tashkent)).Count);
    }
    // And as written out: the February gone to March, nothing in February.
    EXPECT_EQ(figures[0].Issued, 2);
    EXPECT_EQ(figures[0].Spoiled, 1);
    EXPECT_EQ(figures[0].PremiumTiyin, "334500000");
    EXPECT_EQ(figures[1].Issued, 0);
    EXPECT_EQ(figures[1].PremiumTiyin, "0");
    EXPECT_EQ(figures[2].Issued, 3);
    EXPECT_EQ(figures[2].PremiumTiyin, "724750100");

    const TMonthBreakdown march = store.MonthBreakdown(bounds[2]);
    ASSERT_EQ(march.ByTerritory.size(), 2u);
    EXPECT_EQ(march.ByTerritory[0].first, static_cast<int>(TTerritory::City));
    EXPECT_EQ(march.ByTerritory[0].second.Issued, 2);
    EXPECT_EQ(march.ByTerritory[0].second.PremiumTiyin, "557500100");
    EXPECT_EQ(march.ByTerritory[1].second.PremiumTiyin, "167250000");
    ASSERT_EQ(march.ByTariff.size(), 2u);
    EXPECT_EQ(march.ByTariff[0].first, u"1");
    EXPECT_EQ(march.ByTariff[0].second.Issued, 1);
    EXPECT_EQ(march.ByTariff[1].first, u"1,5");
    EXPECT_EQ(march.ByTariff[1].second.PremiumTiyin, "501750100");
}

INSTANTIATE_TEST_SUITE_P(, RegisterMonths, testing::Values("SQLite", "PostgreSQL"));

} // namespace
