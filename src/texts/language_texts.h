#pragma once

#include "policy/choices.h"

#include <array>
#include <string_view>

// The window's language-dependent captions and list items.
struct TLanguageTexts {
    std::u16string_view TermCaption;
    std::array<std::u16string_view, 4> TermItems; // in TPolicyTerm order
    std::u16string_view BaseAmountCaption;
    std::u16string_view PeriodCaption, StartDateCaption, EndDateCaption, IssueDateCaption;
    std::u16string_view NotaryNameCaption, RequisitesCaption;
    std::u16string_view TerritoryCaption;
    std::array<std::u16string_view, 2> TerritoryItems; // in TTerritory order: city, district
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
    .WindowCaption = u"Страхование ответственности нотариуса",
    .LanguageCaption = u"Тил / Язык",
    .LanguageItems = {u"Ўзбек", u"Русский"},
    .NotaryGroupCaption = u"Нотариус",
    .TariffCaption = u"Тариф (%)",
    .ExitMenuItem = u"Выход",
};
