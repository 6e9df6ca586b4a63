#pragma once

#include "numbers.h"
#include "policy_input.h"

#include <string>

// The sum and premium as the window shows them (grouped) and as plain numbers, with the thousands
// separator the grouped figures were written with: page one reads their digits back by it, so a
// regional setting changed after the calculation cannot change the printed words.
struct TPolicyFigures {
    std::u16string SumDisplay, PremiumDisplay, SumPlain, PremiumPlain;
    char16_t ThousandSeparator;
};

// The input must have passed ValidatePolicyInput. A number text that does not parse throws
// TConversionError; a result that is not finite throws TOverflowError. Either way no figure
// is produced.
TPolicyFigures CalculateFigures(const TPolicyInput& input, const TFormatSettings& fs);
