/*
 * Feeds a base amount, territory, term and tariff through CalculateFigures and compares the sum
 * and premium it returns as text, both grouped for display and plain. The expected numbers follow
 * one rule: the sum is the base times 1000, halved for a district, and the premium is the tariff's
 * percentage of that sum times the term's share of a year. Each row runs under a decimal comma and
 * again, rewritten by Swapped, under a decimal point. Further tests cover an amount large enough
 * to turn the plain text scientific, and inputs that must end in an exception.
 */
#include "policy/figures.h"
#include "policy/text_encoding.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

TPolicyInput Input(std::u16string base, TTerritory territory, TPolicyTerm term,
                   std::u16string tariff) {
    // TerritoryText stays empty and the dates stay fixed, so a difference between a city row and a
    // district row can come only from the Territory value.
    return {
        .Language = TLanguage::Uzbek,
        .BaseAmountText = std::move(base),
        .TariffText = std::move(tariff),
        .TerritoryText = u"",
        .Territory = territory,
        .Term = term,
        .StartDate = 2020y / May / 28,
        .EndDate = 2021y / May / 27,
        .IssueDate = 2020y / May / 27,
        .NotaryName = u"Notary",
        .NotaryRequisites = u"Requisites",
    };
}

struct TExpectedFigures {
    std::u16string SumDisplay, PremiumDisplay, SumPlain, PremiumPlain;
};

// The second row works out as 223000 x 1000 / 2 = 111 500 000, of which 1,5% is 1 672 500, and a
// quarter of that for three months is 418 125. The fourth ends at 557502,5: the display text
// rounds it to 557 503, the plain text keeps the half.
struct TFigureCase {
    std::u16string Base;
    TTerritory Territory;
    TPolicyTerm Term;
    std::u16string Tariff;
    TExpectedFigures Expected;
};

// Written with a decimal comma and a space for thousands; the point setting swaps them.
const TFigureCase kWorkedFigures[] = {
    {u"223000",
     TTerritory::City,
     TPolicyTerm::OneYear,
     u"1",
     {u"223 000 000", u"2 230 000", u"223000000", u"2230000"}},
    {u"223000",
     TTerritory::District,
     TPolicyTerm::ThreeMonths,
     u"1,5",
     {u"111 500 000", u"418 125", u"111500000", u"418125"}},
    {u"223000",
     TTerritory::City,
     TPolicyTerm::NineMonths,
     u"1",
     {u"223 000 000", u"1 672 500", u"223000000", u"1672500"}},
    {u"223001",
     TTerritory::District,
     TPolicyTerm::SixMonths,
     u"1",
     {u"111 500 500", u"557 503", u"111500500", u"557502,5"}},
    {u"0", TTerritory::City, TPolicyTerm::OneYear, u"1", {u"0", u"0", u"0", u"0"}},
    {u"223000,5",
     TTerritory::City,
     TPolicyTerm::OneYear,
     u"1",
     {u"223 000 500", u"2 230 005", u"223000500", u"2230005"}},
    {u"223000",
     TTerritory::City,
     TPolicyTerm::ThreeMonths,
     u"1",
     {u"223 000 000", u"557 500", u"223000000", u"557500"}},
    {u"0,000001", TTerritory::City, TPolicyTerm::OneYear, u"1", {u"0", u"0", u"0,001", u"1E-5"}},
    {u"-223000",
     TTerritory::City,
     TPolicyTerm::OneYear,
     u"1,1",
     {u"-223 000 000", u"-2 453 000", u"-223000000", u"-2453000"}},
};

std::u16string Swapped(std::u16string text) {
    for (auto& c : text) {
        // Both replacements are decided in one pass on the original character. Done one after the
        // other, "1 234,5" would first become "1,234,5" and then "1.234.5".
        c = c == u',' ? u'.' : c == u' ' ? u',' : c;
    }
    return text;
}

TEST(CalculateFigures, WorkedFiguresUnderBothSeparatorSettings) {
    const TFormatSettings comma{u',', u' '};
    const TFormatSettings point{u'.', u','};
    for (const auto& c : kWorkedFigures) {
        const TPolicyFigures f =
            CalculateFigures(Input(c.Base, c.Territory, c.Term, c.Tariff), comma);
        EXPECT_EQ(ToUtf8(f.SumDisplay), ToUtf8(c.Expected.SumDisplay)) << ToUtf8(c.Base);
        EXPECT_EQ(ToUtf8(f.PremiumDisplay), ToUtf8(c.Expected.PremiumDisplay)) << ToUtf8(c.Base);
        EXPECT_EQ(ToUtf8(f.SumPlain), ToUtf8(c.Expected.SumPlain)) << ToUtf8(c.Base);
        EXPECT_EQ(ToUtf8(f.PremiumPlain), ToUtf8(c.Expected.PremiumPlain)) << ToUtf8(c.Base);
        EXPECT_EQ(f.ThousandSeparator, u' ');

        const TPolicyFigures g =
            CalculateFigures(Input(Swapped(c.Base), c.Territory, c.Term, Swapped(c.Tariff)), point);
        EXPECT_EQ(g.SumDisplay, Swapped(c.Expected.SumDisplay)) << ToUtf8(c.Base);
        EXPECT_EQ(g.PremiumDisplay, Swapped(c.Expected.PremiumDisplay)) << ToUtf8(c.Base);
        EXPECT_EQ(g.SumPlain, Swapped(c.Expected.SumPlain)) << ToUtf8(c.Base);
        EXPECT_EQ(g.PremiumPlain, Swapped(c.Expected.PremiumPlain)) << ToUtf8(c.Base);
        EXPECT_EQ(g.ThousandSeparator, u',');
    }
}

// Each zero group stands for a factor of 1000, so 9 with 34 groups is 9E102 and 90 with 33 groups
// is 9E100.
std::u16string Grouped(std::u16string_view leading, int zeroGroups) {
    std::u16string out(leading);
    for (int i = 0; i < zeroGroups; ++i) {
        out += u" 000";
    }
    return out;
}

TEST(CalculateFigures, ExponentBaseAmountGivesScientificPlainTexts) {
    const TFormatSettings comma{u',', u' '};
    const TPolicyFigures f =
        CalculateFigures(Input(u"9e99", TTerritory::City, TPolicyTerm::OneYear, u"1"), comma);
    EXPECT_EQ(f.SumPlain, u"9E102");
    EXPECT_EQ(f.PremiumPlain, u"9E100");
    EXPECT_EQ(f.SumDisplay, Grouped(u"9", 34));
    EXPECT_EQ(f.PremiumDisplay, Grouped(u"90", 33));
}

// No figure comes out of an input that does not compute: the error says why.
TEST(CalculateFigures, InputsThatDoNotComputeThrowTheirError) {
    const TFormatSettings comma{u',', u' '};
    // With "1e4932" the base still fits an Extended but the sum, a thousand times larger, does
    // not. With "1e4929" the sum fits and the tariff of 9999% pushes the premium over. "1.5" fails
    // because only the decimal separator of the settings in use is accepted.
    const struct {
        std::u16string Base, Tariff;
        const char* Error;
    } cases[] = {
        {u"1e4932", u"1", "Floating point overflow"},
        {u"1e4929", u"9999", "Floating point overflow"},
        {u"abc", u"1", "'abc' is not a valid floating point value"},
        {u"1.5", u"1", "'1.5' is not a valid floating point value"},
        {u"223000", u"1;5", "'1;5' is not a valid floating point value"},
    };
    for (const auto& c : cases) {
        try {
            CalculateFigures(Input(c.Base, TTerritory::City, TPolicyTerm::OneYear, c.Tariff),
                             comma);
            // Reached only when nothing was thrown. Both exception types are caught, and the exact
            // message tells an overflow from a conversion error.
            ADD_FAILURE() << ToUtf8(c.Base) << " " << ToUtf8(c.Tariff);
        } catch (const TOverflowError& e) {
            EXPECT_STREQ(e.what(), c.Error);
        } catch (const TConversionError& e) {
            EXPECT_STREQ(e.what(), c.Error);
        }
    }
}

} // namespace
