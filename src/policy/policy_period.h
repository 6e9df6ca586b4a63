#pragma once

#include "policy_input.h"

#include <chrono>

// 12, 3, 6 or 9.
int TermMonths(TPolicyTerm term);

// The start's month advanced by `months` (the day clamped to the month's end), less one day.
std::chrono::year_month_day PolicyEndDate(std::chrono::year_month_day start, int months);

struct TOpeningDates {
    std::chrono::year_month_day Start, End, Issue;
};

// Start tomorrow for one year, issued today.
TOpeningDates OpeningDates(std::chrono::year_month_day today);
