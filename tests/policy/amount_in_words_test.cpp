/*
 * Checks the spelling of a digit string in Uzbek words with two tables: inputs with their expected
 * wording, and inputs that must all return one fixed error text.
 */
#include "policy/amount_in_words.h"
#include "policy/text_encoding.h"

#include <gtest/gtest.h>

namespace {

// Digits are read in threes from the right, and a group of zeros names no scale: 1115005 splits
// into 1, 115 and 005, giving a million part, a thousand part and a bare five. Leading zeros
// change nothing, and an empty or all-zero string gives empty text, not the error.
TEST(AmountInWords, SpellsDigitsInUzbek) {
    const struct {
        std::u16string_view Digits;
        const char* Words;
    } cases[] = {
        {u"223000000", "икки юз йигирма уч миллион"},
        {u"2230000", "икки миллион икки юз ўттиз минг"},
        {u"1115005", "бир миллион бир юз ўн беш минг беш"},
        {u"418125", "тўрт юз ўн саккиз минг бир юз йигирма беш"},
        {u"10", "ўн"},
        {u"0", ""},
        {u"", ""},
        {u"000000000000000", ""},
        {u"010000", "ўн минг"},
        {u"100000000", "бир юз миллион"},
        {u"1000000000000", "бир триллион"},
        {u"19", "ўн туққиз"},
        {u"999", "тўққиз юз тўқсон туққиз"},
        {u"21001", "йигирма бир минг бир"},
        {u"42000000000", "қирқ икки миллиард"},
        {u"999999999999999", "тўққиз юз тўқсон туққиз триллион тўққиз юз тўқсон туққиз "
                             "миллиард тўққиз юз тўқсон туққиз миллион тўққиз юз тўқсон "
                             "туққиз минг тўққиз юз тўқсон туққиз"},
        {u"557503", "беш юз эллик етти минг беш юз уч"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToUtf8(AmountInWords(c.Digits)), c.Words) << ToUtf8(c.Digits);
    }
}

// Separators, signs, exponents and letters are refused, and so are the Arabic-Indic digits, so a
// general Unicode digit test would accept too much.
TEST(AmountInWords, AnythingButUpToFifteenDigitsGivesTheErrorText) {
    const std::u16string error = u"#Ошибка! переданная строка не является числом!";
    for (const std::u16string_view text :
         {u"557502,5", u"-223000", u"9E102", u"1 000", u"12a", u"١٢",
          // Sixteen digits: reading only the first fifteen would spell another number.
          u"1000000000000000", u"2230000000000000"}) {
        EXPECT_EQ(AmountInWords(text), error) << ToUtf8(text);
    }
}

} // namespace
