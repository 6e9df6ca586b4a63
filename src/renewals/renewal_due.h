#pragma once

#include "register/policy_record.h"

#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

// Policies due for renewal: issued ones whose end date falls within the next days chosen, or
// passed within the last kRenewalPassedDays, of notaries the register holds no later issued
// policy of.

inline constexpr std::array<int, 5> kRenewalDaysOffered{7, 14, 30, 60, 90};
inline constexpr int kRenewalDaysFirst = 30;
inline constexpr int kRenewalPassedDays = 30;

// The end dates a list of those due looks at, both ends included.
struct TRenewalPeriod {
    std::chrono::year_month_day EndsFrom, EndsTo;
};
TRenewalPeriod RenewalPeriod(std::chrono::year_month_day today, int daysAhead);

// What tells one notary's policies from another's: the taxpayer number in the requisites when
// they hold one, or else in the name's line, where the operator types it with the account (two
// notaries of one name are two); without one, the name folded as the register's filter folds it
// (the same notary typed in another case is one). The register keeps it beside each record.
std::u16string NotaryKey(std::u16string_view name, std::u16string_view requisites);

// The policy that renews `old`: the same notary, requisites, territory, base amount, tariff and
// term, starting the day after the old one ends (today, when that day has passed), issued today,
// linked to it. Who prints it, where, and its figures are the new print's.
TPolicyRecord Renewal(const TPolicyRecord& old, std::chrono::year_month_day today);

// Whether the policy's end date has passed.
bool EndPassed(const TPolicyRecord& record, std::chrono::year_month_day today);

// The list as the window shows it, prints it and the export writes it: a heading row in the
// window's language, then a row for each policy in the order given. Territory as the window's
// list names it, the end date as an ISO date, the premium a whole number.
inline constexpr std::size_t kRenewalColumns = 6;
inline constexpr std::size_t kRenewalEndColumn = 3, kRenewalPremiumColumn = 4;
std::vector<std::vector<std::u16string>> RenewalRows(const std::vector<TPolicyRecord>& due,
                                                     TLanguage language);
// The rows as the register's CSV is written (the premium left as a number).
std::string RenewalCsv(const std::vector<std::vector<std::u16string>>& rows);
