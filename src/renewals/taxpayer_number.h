#pragma once

#include <optional>
#include <string>
#include <string_view>

// The notary's taxpayer number (ИНН, СТИР: nine digits in Uzbekistan) as the requisites typed on
// the policy hold it, beside the account (twenty digits), the bank's code (five) and the address.
// The nine digits that follow the word ИНН, СТИР, INN, STIR or TIN (any case; a colon, a "№", a
// dash or spaces between), the digits themselves in groups if typed so; failing that (no such
// word, or other than nine digits after it), the one run of exactly nine digits the text holds
// on its own. None when it holds no such run, or more than one: which would be a guess.
std::optional<std::u16string> TaxpayerNumber(std::u16string_view requisites);
