#pragma once

#include "policy_record.h"
#include "print_time.h"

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

// Lower case for the letters of Uzbek (Cyrillic), Russian and Latin; anything else as it is.
std::u16string FoldCase(std::u16string_view text);

// Two whole numbers in decimal digits, added exactly (a leading '-' for a negative one).
std::string AddDecimal(const std::string& a, const std::string& b);
