#pragma once

#include "choices.h"
#include "numbers.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

// What the operator has typed and chosen, read from the window for each request.
// The number texts stay texts: every operation parses them afresh.
struct TPolicyInput {
    TLanguage Language;
    std::u16string BaseAmountText, TariffText, TerritoryText;
    TTerritory Territory;
    TPolicyTerm Term;
    std::chrono::year_month_day StartDate, EndDate, IssueDate;
    std::u16string NotaryName, NotaryRequisites;
};

// Every "," and "." becomes the decimal separator, then every space (U+0020) goes.
std::u16string NormalizeNumberText(std::u16string_view text, char16_t decimalSeparator);

// The two halves of NormalizeNumberText; the number fields apply them as separate writes.
std::u16string ReplaceDecimalSeparators(std::u16string_view text, char16_t decimalSeparator);
std::u16string RemoveSpaces(std::u16string_view text);

// Runs the completeness checks in order and returns the problem lines of the input's language.
// An empty tariff becomes "1" in the record (the caller writes it back to its field).
// A tariff that is not a number throws TConversionError.
std::vector<std::u16string> ValidatePolicyInput(TPolicyInput& input, const TFormatSettings& fs);

// The bilingual header followed by each problem on its own CR LF line.
std::u16string ValidationMessage(const std::vector<std::u16string>& problems);

// Leading and trailing characters up to U+0020 removed.
std::u16string_view TrimmedText(std::u16string_view text);
