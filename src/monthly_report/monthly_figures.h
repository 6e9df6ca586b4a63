#pragma once

#include "policy/choices.h"
#include "register/print_time.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// The month's figures of the register: for each local month of a range, the policies issued and
// spoiled, the premiums of those issued (the database's exact sum of tiyin) and their average;
// for one month, the same by territory and by tariff.

struct TMonthRange {
    std::chrono::year_month First, Last;
};

// The current month and the eleven before it.
TMonthRange LastTwelveMonths(std::chrono::year_month_day today);
// Each month of the range, in order; none when it ends before it begins.
std::vector<std::chrono::year_month> MonthsOf(const TMonthRange& range);

// The print times of a local month: at or after the first instant, before the second (ISO 8601
// UTC, as the register keeps them), each local midnight taken at the offset then in force.
struct TMonthBounds {
    std::string FromUtc, BeforeUtc;
};
TMonthBounds MonthBounds(std::chrono::year_month month, const TUtcOffsetAt& localOffset);

// What the database summed for a month, or for a territory or tariff within one.
struct TMonthFigures {
    std::int64_t Issued = 0, Spoiled = 0;
    // The exact sum of the issued policies' premiums in tiyin, as the database wrote it.
    std::string PremiumTiyin = "0";
};

// The average of `count` premiums summing to `tiyin`, in sums with two decimals ("557500.25"),
// rounded half up; "0.00" for none.
std::string AverageSums(const std::string& tiyin, std::int64_t count);

// The table under the chart, as shown, printed and exported: a heading row in the window's
// language, then a row per month ("2027-03", issued, spoiled, premiums in whole sums, average).
inline constexpr std::size_t kMonthColumns = 5;
std::vector<std::vector<std::u16string>>
MonthRows(const std::vector<std::chrono::year_month>& months,
          const std::vector<TMonthFigures>& figures, TLanguage language);

// One month's issued policies by territory or by tariff: a heading row, then a row for each
// (its name as the window's list gives it, or the tariff as typed; issued, premiums, average).
inline constexpr std::size_t kBreakdownColumns = 4;
struct TBreakdownLine {
    std::u16string Name;
    TMonthFigures Figures;
};
std::vector<std::vector<std::u16string>> BreakdownRows(std::u16string_view heading,
                                                       const std::vector<TBreakdownLine>& lines,
                                                       TLanguage language);
// The territory as the window's list names it; "?" with its value outside the list.
std::u16string TerritoryName(int territory, TLanguage language);

// The rows as the register's CSV is written, the figures left as numbers.
std::string MonthCsv(const std::vector<std::vector<std::u16string>>& rows);

// "2027-03".
std::string IsoMonth(std::chrono::year_month month);
