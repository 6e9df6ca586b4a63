/*
 * Checks the step between raw form text and calculation. NormalizeNumberText adapts typed numbers
 * to the decimal separator in use, ValidatePolicyInput returns the list of problems in the input's
 * language, and ValidationMessage joins such a list into one text. Validation also changes its
 * argument: an empty tariff is filled in with 1. A tariff that is not a number is thrown as an
 * error and not listed, while a base amount that is not a number passes. The cases start from one
 * complete input and spoil a part of it.
 */
#include "policy/policy_input.h"
#include "policy/text_encoding.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

constexpr TFormatSettings kComma{u',', u' '};

// Passes validation as it stands in either language, so whatever a case reports comes from its own
// change. TerritoryText holds the Uzbek item even for Russian, which is accepted because items of
// both languages are.
TPolicyInput CompleteInput(TLanguage language = TLanguage::Uzbek) {
    return {
        .Language = language,
        .BaseAmountText = u"223000",
        .TariffText = u"1",
        .TerritoryText = u"Шахар",
        .Territory = TTerritory::City,
        .Term = TPolicyTerm::OneYear,
        .StartDate = 2020y / May / 28,
        .EndDate = 2021y / May / 27,
        .IssueDate = 2020y / May / 27,
        .NotaryName = u"Каримов А. Б., Х/Р 2020 8000 1234 5678 9012, ИНН 123456789",
        .NotaryRequisites = u"МФО 00123, Тошкент ш., Чилонзор т.",
    };
}

TEST(NormalizeNumberText, ReplacesSeparatorsAndDropsSpaces) {
    EXPECT_EQ(NormalizeNumberText(u"1.5", u','), u"1,5");
    EXPECT_EQ(NormalizeNumberText(u"1,5", u'.'), u"1.5");
    EXPECT_EQ(NormalizeNumberText(u"223 000", u','), u"223000");
    EXPECT_EQ(NormalizeNumberText(u"12a", u','), u"12a");
    // Both separators become the decimal one, even when that leaves two in the text: refusing such
    // a text is left to the parser. Only the plain space is dropped; a no-break space stays and
    // makes parsing fail later.
    EXPECT_EQ(NormalizeNumberText(u" 1.2,3 \u00A0", u','), u"1,2,3\u00A0");
}

struct TValidationCase {
    const char* Name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*Change)(TPolicyInput&);
    TLanguage Language;
    std::vector<std::u16string> Expected;
};

TEST(ValidatePolicyInput, ListsEachProblemInOrderAndLanguage) {
    // Fields made only of spaces or control characters count as empty. The tariff limit includes 1
    // itself: "1,0" passes, "0,99" does not. Territory is matched letter for letter, so a
    // lower-case first letter is reported as if nothing had been chosen.
    const TValidationCase cases[] = {
        {"complete", [](TPolicyInput&) {}, TLanguage::Uzbek, {}},
        {"tariff exactly 1 passes",
         [](TPolicyInput& i) { i.TariffText = u"1,0"; },
         TLanguage::Uzbek,
         {}},
        {"tariff below 1",
         [](TPolicyInput& i) { i.TariffText = u"0,5"; },
         TLanguage::Uzbek,
         {u"- энг кам тариф 1%"}},
        {"tariff below 1, Russian",
         [](TPolicyInput& i) { i.TariffText = u"0,99"; },
         TLanguage::Russian,
         {u"- тариф не может быть меньше 1%"}},
        {"name of spaces",
         [](TPolicyInput& i) { i.NotaryName = u"   "; },
         TLanguage::Uzbek,
         {u"- нотариус номи"}},
        {"requisites of control characters",
         [](TPolicyInput& i) { i.NotaryRequisites = u"\t\r\n"; },
         TLanguage::Russian,
         {u"- реквизиты"}},
        {"no territory",
         [](TPolicyInput& i) { i.TerritoryText.clear(); },
         TLanguage::Uzbek,
         {u"- худуди"}},
        {"Russian item in Uzbek passes",
         [](TPolicyInput& i) { i.TerritoryText = u"Район"; },
         TLanguage::Uzbek,
         {}},
        {"territory compared exactly",
         [](TPolicyInput& i) { i.TerritoryText = u"шахар"; },
         TLanguage::Uzbek,
         {u"- худуди"}},
        {"base amount of spaces",
         [](TPolicyInput& i) { i.BaseAmountText = u"  "; },
         TLanguage::Uzbek,
         {u"- БХМ миқдори"}},
        {"non-numeric base amount passes here",
         [](TPolicyInput& i) { i.BaseAmountText = u"x"; },
         TLanguage::Uzbek,
         {}},
        {"empty base and territory",
         [](TPolicyInput& i) {
             i.BaseAmountText.clear();
             i.TerritoryText.clear();
         },
         TLanguage::Uzbek,
         {u"- БХМ миқдори", u"- худуди"}},
        {"name and requisites as long as a policy takes",
         [](TPolicyInput& i) {
             // The limits are inclusive: exactly this many characters still pass, and the next two
             // cases go one over.
             i.NotaryName.assign(kMostNameCharacters, u'ж');
             i.NotaryRequisites.assign(kMostRequisitesCharacters, u'ж');
         },
         TLanguage::Uzbek,
         {}},
        {"a name a character longer",
         [](TPolicyInput& i) { i.NotaryName.assign(kMostNameCharacters + 1, u'ж'); },
         TLanguage::Uzbek,
         {u"- нотариус номи 300 белгидан узун бўлмасин"}},
        {"requisites a character longer; a character beyond the first plane counts once",
         [](TPolicyInput& i) {
             i.NotaryName.clear();
             // This character takes two UTF-16 units, so the name is twice as long in units as the
             // limit allows in characters. It must still pass, leaving only the requisites
             // reported. The pair is appended in a loop because assign repeats a single unit.
             for (std::size_t k = 0; k < kMostNameCharacters; ++k) {
                 i.NotaryName += u"\U0001F600";
             }
             i.NotaryRequisites.assign(kMostRequisitesCharacters + 1, u'ж');
         },
         TLanguage::Russian,
         {u"- реквизиты не длиннее 600 знаков"}},
        {"everything empty, Russian",
         [](TPolicyInput& i) {
             // Five fields are cleared but four problems are expected: the empty tariff is
             // replaced by 1 and is not a problem.
             i.BaseAmountText.clear();
             i.TariffText.clear();
             i.TerritoryText.clear();
             i.NotaryName.clear();
             i.NotaryRequisites.clear();
         },
         TLanguage::Russian,
         {u"- размер БРВ", u"- территория деятельности", u"- наименование", u"- реквизиты"}},
    };
    for (const auto& c : cases) {
        // Built anew for each case, since both the change and the validation write to it.
        TPolicyInput input = CompleteInput(c.Language);
        c.Change(input);
        EXPECT_EQ(ValidatePolicyInput(input, kComma), c.Expected) << c.Name;
    }
}

TEST(ValidatePolicyInput, EmptyTariffBecomesOneWithoutAProblem) {
    TPolicyInput input = CompleteInput();
    // A single space shows that the default also applies to a tariff that is blank but not empty.
    input.TariffText = u" ";
    EXPECT_TRUE(ValidatePolicyInput(input, kComma).empty());
    EXPECT_EQ(input.TariffText, u"1");
}

TEST(ValidatePolicyInput, NonNumericTariffThrowsTheConversionError) {
    // "1.5" throws because validation parses with the given settings and does not normalise first.
    // Text typed with the other separator has to go through NormalizeNumberText before it gets
    // here.
    for (const std::u16string tariff : {u"abc", u"1,,5", u"1.5"}) {
        TPolicyInput input = CompleteInput();
        input.TariffText = tariff;
        try {
            ValidatePolicyInput(input, kComma);
            ADD_FAILURE() << ToUtf8(tariff);
        } catch (const TConversionError& e) {
            EXPECT_EQ(e.Message(), u"'" + tariff + u"' is not a valid floating point value");
        }
    }
}

TEST(ValidationMessage, HeaderThenEachLineAfterCrLf) {
    // The line break comes before each problem and not after it, so the text has no trailing
    // break, and an empty list leaves the header alone.
    EXPECT_EQ(ValidationMessage({u"- БХМ миқдори", u"- худуди"}),
              u"Текшириш керак (Необходимо проверить):\r\n- БХМ миқдори\r\n- худуди");
    EXPECT_EQ(ValidationMessage({}), u"Текшириш керак (Необходимо проверить):");
}

} // namespace
