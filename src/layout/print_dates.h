#pragma once

#include <chrono>
#include <string>

// The printed pages write a date as three pieces in the order year, day, month name.

// Last two digits of the year, leading zero kept.
std::u16string YearPiece(std::chrono::year_month_day d);

// Day of month in two digits.
std::u16string DayPiece(std::chrono::year_month_day d);

// Uzbek (Cyrillic) month name, whatever the interface language.
std::u16string MonthName(std::chrono::year_month_day d);
