/*
 * Computes a policy's sum and premium from the typed texts and renders each in grouped and plain
 * form. CalculateFigures runs SumAndPremium afresh for each of the four texts from the same const
 * input, and an exception in one of them leaves the caller with no figures at all.
 */
#include "figures.h"

#include <cmath>
#include <stdexcept>

namespace {

struct TSumAndPremium {
    Extended Sum, Premium;
};

Extended TerritoryMultiplier(TTerritory territory) {
    switch (territory) {
    case TTerritory::City:
        return 1000;
    case TTerritory::District:
        return 500;
    case TTerritory::None:
        break;
    }
    // None ends here, as does a value outside the enum, so no premium is worked out from a missing
    // multiplier.
    throw std::invalid_argument("no territory chosen");
}

// An overflowing product becomes infinity without an error of its own, so the products are passed
// through here.
Extended Finite(Extended x) {
    if (!std::isfinite(x)) {
        throw TOverflowError();
    }
    return x;
}

// Parses the texts afresh; every step stays in Extended, in the order the tariff rules state.
TSumAndPremium SumAndPremium(const TPolicyInput& input, const TFormatSettings& fs) {
    const Extended base = ParseNumber(input.BaseAmountText, fs);
    const Extended multiplier = TerritoryMultiplier(input.Territory);
    const Extended tariff = ParseNumber(input.TariffText, fs);
    const Extended sum = Finite(base * multiplier);
    // Base 100 in the city with tariff 1.5 gives a sum of 100000 and a premium of 1.5 * 1000 =
    // 1500; six months take 1500 / 4 * 2 = 750.
    Extended premium = Finite(tariff * Finite(base * multiplier / 100));
    switch (input.Term) {
    case TPolicyTerm::OneYear:
        break;
    case TPolicyTerm::ThreeMonths:
        premium = premium / 4;
        break;
    case TPolicyTerm::SixMonths:
        premium = Finite(premium / 4 * 2);
        break;
    case TPolicyTerm::NineMonths:
        premium = Finite(premium / 4 * 3);
        break;
    }
    return {sum, premium};
}

// The display figure is rounded twice: to 15 digits by the plain text, then to a whole number.
std::u16string Displayed(Extended x, const TFormatSettings& fs) {
    // 12345678901234.496 first becomes 12345678901234.5 and then ends in 235, where a single
    // rounding would end in 234. Both steps need the same fs, as the text is read back with the
    // separator it was written with.
    return GroupedText(ParseNumber(GeneralText(x, fs), fs), fs);
}

} // namespace

TPolicyFigures CalculateFigures(const TPolicyInput& input, const TFormatSettings& fs) {
    TPolicyFigures figures;
    figures.ThousandSeparator = fs.ThousandSeparator;
    figures.SumDisplay = Displayed(SumAndPremium(input, fs).Sum, fs);
    figures.PremiumDisplay = Displayed(SumAndPremium(input, fs).Premium, fs);
    figures.SumPlain = GeneralText(SumAndPremium(input, fs).Sum, fs);
    figures.PremiumPlain = GeneralText(SumAndPremium(input, fs).Premium, fs);
    return figures;
}
