#pragma once

#include "policy/choices.h"

#include <array>
#include <string>
#include <string_view>

// The policies due for renewal: the register menu's item, the window, its table and buttons, the
// printed list, and the label beside the menu.
struct TRenewalTexts {
    std::u16string_view MenuItem, Title;
    // Before the list of days ahead; "%1" in each item the days.
    std::u16string_view DaysCaption, DaysItem;
    std::array<std::u16string_view, 6> Columns;
    // "%1" the count of policies listed, "%2" the sum of their premiums.
    std::u16string_view TotalsLine;
    std::u16string_view RenewButton, PrintButton, CsvButton, CloseButton;
    // The printed list's heading: "%1" the day it was made, "%2" the last end date it looks at.
    std::u16string_view PrintedHeading;
    // Renewing asks for a policy chosen in the list first.
    std::u16string_view NoneChosen;
};

const TRenewalTexts& RenewalTexts(TLanguage language);

// The label beside the menu: how many policies end within `days` days, in the language's own
// forms ("30 кун ичида 12 та полис тугайди", "30 дней: истекает 12 полисов"); empty for none.
std::u16string RenewalsDueLabel(TLanguage language, int days, std::size_t count);
