#pragma once

#include "policy/policy_input.h"

#include <array>
#include <string_view>

// The window's language-dependent captions. The term and territory items live with the
// policy's inputs.
struct TLanguageTexts {
    std::u16string_view TermCaption;
    std::u16string_view BaseAmountCaption;
    std::u16string_view PeriodCaption, StartDateCaption, EndDateCaption, IssueDateCaption;
    std::u16string_view NotaryNameCaption, RequisitesCaption;
    std::u16string_view TerritoryCaption;
    std::u16string_view SumCaption, PremiumCaption;
    std::u16string_view PrintPageOneCaption, PrintPageTwoCaption, CalculateCaption;
};

const TLanguageTexts& LanguageTexts(TLanguage language);

// The window opens with this premium caption; choosing Uzbek in the list replaces it.
inline constexpr std::u16string_view kOpeningPremiumCaption = u"Суғурта муфофоти:";

// The same in both languages.
struct TFixedTexts {
    std::u16string_view WindowCaption;
    std::u16string_view LanguageCaption;
    std::array<std::u16string_view, 2> LanguageItems; // in TLanguage order
    std::u16string_view NotaryGroupCaption;
    std::u16string_view TariffCaption;
    std::u16string_view ExitMenuItem;
};

inline constexpr TFixedTexts kFixedTexts{
    u"Страхование ответственности нотариуса",
    u"Тил / Язык",
    {u"Ўзбек", u"Русский"},
    u"Нотариус",
    u"Тариф (%)",
    u"Выход",
};
