#pragma once

#include "numbers.h"
#include "policy_input.h"

#include <string>

// The sum and premium as the window shows them (grouped) and as the words are spelled from (plain).
struct TPolicyFigures {
    std::u16string SumDisplay, PremiumDisplay, SumPlain, PremiumPlain;
};

// The input must have passed ValidatePolicyInput. A number text that does not parse throws
// TConversionError; a result that is not finite throws TOverflowError. Either way no figure
// is produced.
TPolicyFigures CalculateFigures(const TPolicyInput& input, const TFormatSettings& fs);
