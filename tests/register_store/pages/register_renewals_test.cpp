#include "register_store/store_fixture.h"
#include "renewals/renewal_due.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

class RegisterRenewals : public TBothRegisters {};

constexpr year_month_day kToday = 2027y / March / 1;

// One policy of the register: its notary, requisites, end date and status; and whether it is
// listed as due for renewal in the next 30 days.
struct TCase {
    std::u16string_view Name, Requisites;
    year_month_day End;
    TRecordStatus Status = TRecordStatus::Issued;
    bool Listed = false;
};

TEST_P(RegisterRenewals, TheIssuedPoliciesDueThatNoLaterOneOfTheirNotaryRenewed) {
    const TCase cases[] = {
        // Due, and passed within the last 30 days.
        {u"Абдуллаев", u"МФО 00123", 2027y / March / 15, TRecordStatus::Issued, true},
        {u"Бобоев", u"МФО 00123", 2027y / February / 10, TRecordStatus::Issued, true},
        {u"Валиев", u"МФО 00123", 2027y / January / 29, TRecordStatus::Issued, false},
        {u"Вахобов", u"МФО 00123", 2027y / January / 30, TRecordStatus::Issued, true},
        {u"Гаипов", u"МФО 00123", 2027y / March / 31, TRecordStatus::Issued, true},
        {u"Гуломов", u"МФО 00123", 2027y / April / 1, TRecordStatus::Issued, false},
        {u"Дадаев", u"МФО 00123", 2027y / March / 10, TRecordStatus::Spoiled, false},
        // Renewed by a later policy of the same name, whatever its case, without a taxpayer
        // number.
        {u"Ғаниев Ўткир", u"МФО 00123", 2027y / March / 12, TRecordStatus::Issued, false},
        {u"ҒАНИЕВ ЎТКИР", u"МФО 00456", 2028y / March / 12},
        // Renewed by a later policy of the same taxpayer number, the name written otherwise.
        {u"Ёқубов", u"ИНН 301234567", 2027y / March / 5, TRecordStatus::Issued, false},
        {u"Ёқубов А. (Тошкент)", u"СТИР: 301 234 567", 2028y / March / 5},
        // Two notaries of one name, their numbers apart: the one not renewed is due.
        {u"Жўраев", u"ИНН 302000001", 2027y / March / 20, TRecordStatus::Issued, true},
        {u"Жўраев", u"ИНН 303000001", 2027y / March / 20, TRecordStatus::Issued, false},
        {u"Жўраев", u"ИНН 303000001", 2028y / March / 20},
        // A later policy that was spoiled renews nothing.
        {u"Зокиров", u"МФО 00123", 2027y / March / 8, TRecordStatus::Issued, true},
        {u"Зокиров", u"МФО 00123", 2028y / March / 8, TRecordStatus::Spoiled},
        // The same notary's later policy within the period is the one due.
        {u"Исмоилов", u"МФО 00123", 2027y / February / 20, TRecordStatus::Issued, false},
        {u"Исмоилов", u"МФО 00123", 2027y / March / 25, TRecordStatus::Issued, true},
        // Two of the same end: the later recorded one is listed.
        {u"Каримов", u"МФО 00123", 2027y / March / 3, TRecordStatus::Issued, false},
        {u"Каримов", u"МФО 00123", 2027y / March / 3, TRecordStatus::Issued, true},
    };
    // The ids expected, by end date and then id.
    std::vector<std::pair<year_month_day, std::int64_t>> listed;
    {
        TRegisterStore store(connection_);
        int printed = 0;
        for (const TCase& c : cases) {
            TPolicyRecord r = Record(std::u16string(c.Name),
                                     "2026-03-01T10:" + std::to_string(10 + printed++) + ":00Z");
            r.NotaryRequisites = c.Requisites;
            r.EndDate = c.End;
            r.Status = c.Status;
            store.Add(r);
            if (c.Listed) {
                listed.emplace_back(c.End, r.Id);
            }
        }
    }
    std::sort(listed.begin(), listed.end());
    std::vector<std::int64_t> expected;
    for (const auto& [end, id] : listed) {
        expected.push_back(id);
    }
    TRegisterStore store(connection_);
    std::vector<std::int64_t> due;
    for (const TPolicyRecord& r : store.RenewalsDue(RenewalPeriod(kToday, 30))) {
        due.push_back(r.Id);
    }
    EXPECT_EQ(due, expected);
    EXPECT_EQ(store.RenewalsDueCount(RenewalPeriod(kToday, 30)), expected.size());
    // A week ahead: those passed, Karimov's of 3 March and Zokirov's of 8 March.
    EXPECT_EQ(store.RenewalsDueCount(RenewalPeriod(kToday, 7)), 4u);
}

// A renewal takes the policy it renews off the list even where its notary's key changed (the
// taxpayer number typed in only now); spoiled, it renews nothing.
TEST_P(RegisterRenewals, ARenewalLinkedToThePolicyTakesItOffTheList) {
    TRegisterStore store(connection_);
    TPolicyRecord old = Record(u"Лутфуллаев", "2026-03-01T10:00:00Z");
    old.NotaryRequisites = u"МФО 00123";
    old.EndDate = 2027y / March / 9;
    store.Add(old);
    const TRenewalPeriod period = RenewalPeriod(kToday, 30);
    ASSERT_EQ(store.RenewalsDueCount(period), 1u);

    TPolicyRecord renewal = Renewal(old, kToday);
    renewal.PrintedAtUtc = "2027-03-01T09:00:00Z";
    renewal.NotaryRequisites = u"МФО 00123, ИНН 301234567";
    renewal.SumDisplay = old.SumDisplay;
    renewal.PremiumDisplay = old.PremiumDisplay;
    store.Add(renewal);
    EXPECT_EQ(store.RenewalsDueCount(period), 0u);
    EXPECT_TRUE(store.RenewalsDue(period).empty());
    const std::vector<TPolicyRecord> all = store.All();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].RenewalOf, old.Id);
    EXPECT_EQ(all[0].StartDate, 2027y / March / 10);
    EXPECT_EQ(all[1].RenewalOf, 0);

    store.Edit(With(all[0], TRecordField::Status, u"бузилган"), TRecordField::Status);
    const std::vector<TPolicyRecord> due = store.RenewalsDue(period);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].Id, old.Id);
}

INSTANTIATE_TEST_SUITE_P(, RegisterRenewals, testing::Values("SQLite", "PostgreSQL"));

} // namespace
