#include "policy/text_encoding.h"
#include "renewals/renewal_due.h"
#include "renewals/taxpayer_number.h"
#include "support/csv_reader.h"
#include "texts/renewal_texts.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

TEST(TaxpayerNumber, FoundAfterItsWordOrAsTheOneRunOfNineDigits) {
    const struct {
        std::u16string_view Requisites;
        std::optional<std::u16string> Number;
    } cases[] = {
        // After its word, whatever the case, the punctuation or the grouping.
        {u"р/с 20208000900100001234, МФО 00123, ИНН 301234567", u"301234567"},
        {u"СТИР: 301234567; МФО 00123", u"301234567"},
        {u"стир№301234567", u"301234567"},
        {u"INN 301 234 567, Tashkent", u"301234567"},
        {u"Stir - 301234567", u"301234567"},
        {u"ИНН 301234567 20208000900100001234", u"301234567"},
        // The word's digits win over another run of nine elsewhere.
        {u"тел. 998901234, ИНН 301234567", u"301234567"},
        // No word: the one run of nine digits, not the account's twenty nor the bank code's five.
        {u"р/с 20208000900100001234, МФО 00123, 301234567, Тошкент", u"301234567"},
        // A word followed by other than nine digits is no number; the run then decides.
        {u"ИНН 3012345, р/с 20208000900100001234", std::nullopt},
        {u"ИНН 30123456 301234567", u"301234567"},
        // The word inside another word is not the word.
        {u"Martin 12345, Инна 301234", std::nullopt},
        // Two runs of nine and no word: which would be a guess.
        {u"301234567, 998901234", std::nullopt},
        {u"МФО 00123, Тошкент ш.", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TaxpayerNumber(c.Requisites), c.Number) << ToUtf8(c.Requisites);
    }
}

TEST(NotaryKey, TheTaxpayerNumberWhenThereIsOneElseTheFoldedName) {
    // Two notaries of one name, told apart by their numbers; one notary, named in two cases.
    EXPECT_NE(NotaryKey(u"Каримов А.", u"ИНН 301234567"),
              NotaryKey(u"Каримов А.", u"ИНН 301234568"));
    EXPECT_EQ(NotaryKey(u"Каримов А.", u"ИНН 301234567"),
              NotaryKey(u"КАРИМОВ А. (Тошкент)", u"СТИР 301 234 567"));
    EXPECT_EQ(NotaryKey(u"Қодиров Ўткир", u"МФО 00123"), NotaryKey(u"ҚОДИРОВ ЎТКИР", u"МФО 00456"));
    EXPECT_NE(NotaryKey(u"Қодиров Ўткир", u"МФО 00123"),
              NotaryKey(u"Қодиров Ўткир", u"ИНН 301234567"));
    // Typed with the name and the account, as page one prints it; the requisites' one first.
    EXPECT_EQ(NotaryKey(u"Каримов А., Х/Р 20208000, ИНН 301234567", u"МФО 00123"),
              NotaryKey(u"Каримов Алишер", u"ИНН 301234567"));
    EXPECT_EQ(NotaryKey(u"Каримов, ИНН 301234568", u"ИНН 301234567"),
              NotaryKey(u"Каримов", u"ИНН 301234567"));
    EXPECT_NE(NotaryKey(u"Каримов, ИНН 301234568", u"МФО 00123"),
              NotaryKey(u"Каримов, ИНН 301234567", u"МФО 00123"));
}

TPolicyRecord Old(TPolicyTerm term, year_month_day start, year_month_day end) {
    TPolicyRecord r;
    r.Id = 41;
    r.Language = TLanguage::Russian;
    r.BaseAmountText = u"223000";
    r.TariffText = u"1,5";
    r.Territory = TTerritory::District;
    r.Term = term;
    r.StartDate = start;
    r.EndDate = end;
    r.IssueDate = start;
    r.NotaryName = u"Каримов";
    r.NotaryRequisites = u"ИНН 301234567";
    r.SumDisplay = u"111 500 000";
    r.PremiumDisplay = u"418 125";
    r.Workstation = u"office-3";
    r.FormSeries = u"AB";
    r.FormNumber = u"000777";
    return r;
}

TEST(Renewal, StartsTheDayAfterTheOldEndOrTodayForTheSameTerm) {
    const struct {
        TPolicyTerm Term;
        year_month_day OldStart, OldEnd, Today, Start, End;
    } cases[] = {
        // A year to 31 January: from 1 February to 31 January.
        {TPolicyTerm::OneYear, 2026y / February / 1, 2027y / January / 31, 2027y / January / 4,
         2027y / February / 1, 2028y / January / 31},
        // Three months from the leap day: to 28 May.
        {TPolicyTerm::ThreeMonths, 2027y / November / 29, 2028y / February / 28,
         2028y / February / 1, 2028y / February / 29, 2028y / May / 28},
        // Ending on the leap day, the next starts on 1 March.
        {TPolicyTerm::SixMonths, 2027y / August / 30, 2028y / February / 29, 2028y / February / 29,
         2028y / March / 1, 2028y / August / 31},
        // Passed ten days ago: from today.
        {TPolicyTerm::NineMonths, 2026y / April / 1, 2026y / December / 25, 2027y / January / 4,
         2027y / January / 4, 2027y / October / 3},
        // Ends today: tomorrow.
        {TPolicyTerm::OneYear, 2026y / January / 5, 2027y / January / 4, 2027y / January / 4,
         2027y / January / 5, 2028y / January / 4},
    };
    for (const auto& c : cases) {
        const TPolicyRecord renewal = Renewal(Old(c.Term, c.OldStart, c.OldEnd), c.Today);
        EXPECT_EQ(renewal.StartDate, c.Start) << IsoDate(c.OldEnd);
        EXPECT_EQ(renewal.EndDate, c.End) << IsoDate(c.OldEnd);
        EXPECT_EQ(renewal.IssueDate, c.Today);
        EXPECT_EQ(renewal.Term, c.Term);
    }
    const TPolicyRecord old = Old(TPolicyTerm::OneYear, 2026y / February / 1, 2027y / January / 31);
    const TPolicyRecord renewal = Renewal(old, 2027y / January / 4);
    EXPECT_EQ(renewal.RenewalOf, 41);
    EXPECT_EQ(renewal.Id, 0);
    EXPECT_EQ(renewal.NotaryName, old.NotaryName);
    EXPECT_EQ(renewal.NotaryRequisites, old.NotaryRequisites);
    EXPECT_EQ(renewal.Territory, old.Territory);
    EXPECT_EQ(renewal.BaseAmountText, old.BaseAmountText);
    EXPECT_EQ(renewal.TariffText, old.TariffText);
    // The form and the figures are the new print's own.
    EXPECT_TRUE(renewal.FormNumber.empty());
    EXPECT_TRUE(renewal.PremiumDisplay.empty());
}

TEST(RenewalPeriod, FromThirtyDaysPassedToTheDaysAhead) {
    const TRenewalPeriod period = RenewalPeriod(2027y / January / 4, 60);
    EXPECT_EQ(period.EndsFrom, 2026y / December / 5);
    EXPECT_EQ(period.EndsTo, 2027y / March / 5);
    EXPECT_TRUE(EndPassed(Old(TPolicyTerm::OneYear, 2026y / January / 4, 2027y / January / 3),
                          2027y / January / 4));
    EXPECT_FALSE(EndPassed(Old(TPolicyTerm::OneYear, 2026y / January / 5, 2027y / January / 4),
                           2027y / January / 4));
}

TEST(RenewalRows, TheListAsShownAndExported) {
    TPolicyRecord old = Old(TPolicyTerm::OneYear, 2026y / February / 1, 2027y / January / 31);
    old.NotaryName = u"=Каримов; \"А\"";
    const auto rows = RenewalRows({old}, TLanguage::Uzbek);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][kRenewalEndColumn], u"Тугаш санаси");
    EXPECT_EQ(RenewalRows({}, TLanguage::Russian)[0][kRenewalEndColumn], u"Дата окончания");
    EXPECT_EQ(rows[1], (std::vector<std::u16string>{u"=Каримов; \"А\"", u"ИНН 301234567", u"Туман",
                                                    u"2027-01-31", u"418125", u"office-3"}));
    const std::string csv = RenewalCsv(rows);
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    const auto read = ReadCsv(FromUtf8(csv.substr(3)));
    ASSERT_EQ(read.size(), 2u);
    // The spreadsheet's guard in front of a formula, the premium left a number.
    EXPECT_EQ(read[1][0], u"'=Каримов; \"А\"");
    EXPECT_EQ(read[1][4], u"418125");
}

TEST(RenewalsDueLabel, EachLanguagesOwnForms) {
    const struct {
        std::size_t Count;
        std::u16string_view Russian;
    } cases[] = {
        {1, u"30 дней: истекает 1 полис"},     {2, u"30 дней: истекают 2 полиса"},
        {4, u"30 дней: истекают 4 полиса"},    {5, u"30 дней: истекает 5 полисов"},
        {11, u"30 дней: истекает 11 полисов"}, {12, u"30 дней: истекает 12 полисов"},
        {14, u"30 дней: истекает 14 полисов"}, {21, u"30 дней: истекает 21 полис"},
        {22, u"30 дней: истекают 22 полиса"},  {111, u"30 дней: истекает 111 полисов"},
        {101, u"30 дней: истекает 101 полис"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RenewalsDueLabel(TLanguage::Russian, 30, c.Count), c.Russian);
    }
    EXPECT_EQ(RenewalsDueLabel(TLanguage::Russian, 1, 3), u"1 день: истекают 3 полиса");
    EXPECT_EQ(RenewalsDueLabel(TLanguage::Russian, 3, 3), u"3 дня: истекают 3 полиса");
    EXPECT_EQ(RenewalsDueLabel(TLanguage::Uzbek, 30, 12), u"30 кун ичида 12 та полис тугайди");
    EXPECT_EQ(RenewalsDueLabel(TLanguage::Uzbek, 30, 0), u"");
    EXPECT_EQ(RenewalsDueLabel(TLanguage::Russian, 30, 0), u"");
}

} // namespace
