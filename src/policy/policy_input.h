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

// The most characters of the notary's name and of the requisites a policy takes. Page one prints
// each on one line, which holds about a hundred of its characters; a longer text runs past the
// sheet's edge, which the print asks about. These limits, well above that, keep a pasted text of
// any length out of the register, whose indexes take a name of them whole.
inline constexpr std::size_t kMostNameCharacters = 300;
inline constexpr std::size_t kMostRequisitesCharacters = 600;

// The problem lines of the input's language for a name or requisites longer than those.
std::vector<std::u16string> TextLengthProblems(std::u16string_view name,
                                               std::u16string_view requisites, TLanguage language);

// Runs the completeness checks in order and returns the problem lines of the input's language,
// the texts' lengths among them.
// An empty tariff becomes "1" in the record (the caller writes it back to its field).
// A tariff that is not a number throws TConversionError.
std::vector<std::u16string> ValidatePolicyInput(TPolicyInput& input, const TFormatSettings& fs);

// The bilingual header followed by each problem on its own CR LF line.
std::u16string ValidationMessage(const std::vector<std::u16string>& problems);

// Leading and trailing characters up to U+0020 removed.
std::u16string_view TrimmedText(std::u16string_view text);
