#pragma once

#include "policy/choices.h"

#include <array>
#include <string_view>

// The month's figures: the register menu's item, the window, its chart and tables, the printed
// report and its files.
struct TMonthlyTexts {
    std::u16string_view MenuItem, Title;
    std::u16string_view FromCaption, ToCaption, MonthCaption;
    // The chart's title and its axis of premiums in sums.
    std::u16string_view ChartTitle, PremiumsAxis;
    // Month, issued, spoiled, premiums, average premium.
    std::array<std::u16string_view, 5> MonthColumns;
    // The first column of the month's tables by territory and by tariff.
    std::u16string_view TerritoryColumn, TariffColumn;
    std::u16string_view PrintButton, PdfButton, CsvButton, CloseButton;
};

const TMonthlyTexts& MonthlyTexts(TLanguage language);
