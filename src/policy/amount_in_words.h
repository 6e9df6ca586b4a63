#pragma once

#include <string>
#include <string_view>

// The error text the printed page shows in place of the words.
inline constexpr std::u16string_view kAmountInWordsError =
    u"#Ошибка! переданная строка не является числом!";

// Uzbek number words (Cyrillic) for a text of digits of at most 15 characters; no currency.
// Anything but the digits 0 to 9, or more than 15 of them, gives kAmountInWordsError.
std::u16string AmountInWords(std::u16string_view digits);
