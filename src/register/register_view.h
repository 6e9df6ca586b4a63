#pragma once

#include "policy_record.h"
#include "print_time.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the register window shows: the records matching the filter, newest first.
struct TRegisterFilter {
    // Found in the notary's name or requisites, whatever the case, Cyrillic or Latin.
    std::u16string Text{};
    // Print dates in local time, both ends included.
    std::optional<std::chrono::year_month_day> PrintedFrom{}, PrintedTo{};
    std::optional<TRecordStatus> Status{};
};

bool Matches(const TPolicyRecord& record, const TRegisterFilter& filter,
             const TUtcOffsetAt& localOffset);

// The count and the sum of the premiums of the records shown, for the month's report. The sum is
// exact, in whole sums as the premiums were printed.
struct TRegisterTotals {
    std::size_t Count = 0;
    std::string PremiumSum = "0";
};

TRegisterTotals Totals(const std::vector<const TPolicyRecord*>& shown);

// What the register window asks the database for: the records a filter selects, with the print
// dates turned into the UTC instants the register keeps, in the order of one column.
struct TRegisterQuery {
    // The filter's text folded as Matches folds it; empty for any.
    std::u16string FoldedText{};
    // Printed at or after the first instant and before the second (ISO 8601 UTC).
    std::optional<std::string> PrintedFromUtc{}, PrintedBeforeUtc{};
    std::optional<TRecordStatus> Status{};
    std::size_t SortColumn = 1; // the print time
    bool Descending = true;
};

// Whether two queries select the same records, whatever order each puts them in.
bool SelectsTheSame(const TRegisterQuery& a, const TRegisterQuery& b);

// The query that selects what Matches selects, the local days of the filter's dates taken from
// the offset in force at their midnights.
TRegisterQuery QueryFor(const TRegisterFilter& filter, const TUtcOffsetAt& localOffset,
                        std::size_t sortColumn = 1, bool descending = true);

// "2027-03-19T19:00:00Z": the instant the local day begins.
std::string UtcStartOfLocalDay(std::chrono::year_month_day day, const TUtcOffsetAt& localOffset);

// The register keeps the notary's name and requisites folded beside the record, so that the
// database finds what Matches finds: both folded, joined by a unit separator, which no filter
// typed into the window holds.
std::u16string SearchText(const TPolicyRecord& record);
inline constexpr char16_t kSearchSeparator = u'\u001F';

// A grouped figure in tiyin, the exact integer the register adds up: its whole sums times 100;
// 0 for a figure without digits, nothing for one too long to add in 64 bits.
std::optional<std::int64_t> FigureTiyin(std::u16string_view grouped);
// An exact sum of tiyin ("223000000") in whole sums as the totals show them ("2230000").
std::string WholeSums(const std::string& tiyin);

// Lower case for the letters of Uzbek (Cyrillic), Russian and Latin; anything else as it is.
std::u16string FoldCase(std::u16string_view text);

// Two whole numbers in decimal digits, added exactly (a leading '-' for a negative one).
std::string AddDecimal(const std::string& a, const std::string& b);
