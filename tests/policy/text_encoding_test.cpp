#include "policy/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

TEST(Utf8, TextsOfEveryLengthOfSequenceGoThereAndBackUnchanged) {
    // One, two, three and four bytes a character: Latin, Uzbek Cyrillic, the sum sign and a
    // character beyond the first plane, which UTF-16 writes as a pair.
    const std::u16string text = u"Ab Ўқ Ғ ҳ № € 𝄞 😀 z";
    const std::string utf8 = ToUtf8(text);
    EXPECT_EQ(utf8,
              "Ab \xD0\x8E\xD2\x9B \xD2\x92 \xD2\xB3 \xE2\x84\x96 \xE2\x82\xAC \xF0\x9D\x84\x9E "
              "\xF0\x9F\x98\x80 z");
    EXPECT_EQ(FromUtf8(utf8), text);
    EXPECT_EQ(FromUtf8(""), u"");
}

TEST(Utf8, EachByteThatBeginsNoWellFormedSequenceIsOneReplacementCharacter) {
    const struct {
        std::string Utf8;
        std::u16string Expected;
    } cases[] = {
        {"a\x80z", u"a\uFFFDz"},                           // a continuation with no lead
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // "/" written long
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},           // the same in three bytes
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // a surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
        {"\xE2\x82", u"\uFFFD\uFFFD"},                     // cut short at the end
        {"\xE2\x82z\xD0\x8E", u"\uFFFD\uFFFDzЎ"},          // cut short, then whole again
        {"\xFF", u"\uFFFD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FromUtf8(c.Utf8), c.Expected) << c.Utf8;
    }
}

TEST(Utf8, AppendedTextFollowsWhatIsThere) {
    std::u16string text = u"Ўз";
    AppendUtf16(text, "\xD0\xB1\xD0\xB5\xD0\xBA");
    EXPECT_EQ(text, u"Ўзбек");
}
