#pragma once

#include "policy_input.h"

#include <array>
#include <chrono>
#include <string_view>

// 12, 3, 6 or 9.
int TermMonths(TPolicyTerm term);

// The term list's four items in index order.
std::array<std::u16string_view, 4> TermItems(TLanguage language);

// The start's month advanced by `months` (the day clamped to the month's end), less one day.
std::chrono::year_month_day PolicyEndDate(std::chrono::year_month_day start, int months);

struct TOpeningDates {
    std::chrono::year_month_day Start, End, Issue;
};

// Start tomorrow for one year, issued today.
TOpeningDates OpeningDates(std::chrono::year_month_day today);
