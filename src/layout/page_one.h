#pragma once

#include "page_layout.h"

#include <chrono>
#include <string>

// What page one prints, read from the window at the moment of printing: the notary fields as
// typed, the grouped figures of the last calculation as the labels hold them with the thousands
// separator that calculation wrote them with, the three dates and the insurer's two lines.
struct TPageOneInput {
    std::u16string NotaryName, NotaryRequisites;
    std::u16string SumDisplay, PremiumDisplay;
    char16_t FiguresThousandSeparator;
    std::chrono::year_month_day StartDate, EndDate, IssueDate;
    std::u16string InsurerNameLine, InsurerAddressLine;
};

// The texts at their places on the pre-printed form. The sums in words spell the whole amounts
// printed in digits beside them: the grouped figure without its thousands separators.
TPageLayout BuildPageOne(const TPageOneInput& input);
