/*
 * Pins down how ParseNumber reads text into an Extended and how GeneralText and GroupedText write
 * one back. Parsing is strict about separators and spaces but lenient about an unfinished
 * exponent, and a number too large for the type is refused as a conversion error. GeneralText
 * keeps 15 significant digits and chooses fixed or scientific notation; GroupedText rounds to a
 * whole number and inserts the thousands separator. The expected values rely on the 80-bit
 * extended format, whose precision and exponent range are wider than a double's. A final sweep
 * over the exponent range ties writing and reading together.
 */
#include "policy/numbers.h"
#include "policy/text_encoding.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <random>
#include <string>

namespace {

constexpr TFormatSettings kComma{u',', u' '};
constexpr TFormatSettings kPoint{u'.', u','};

struct TParseCase {
    std::u16string Text;
    TFormatSettings Fs;
    Extended Expected;
};

TEST(ParseNumber, AcceptsTheNumberForm) {
    // Digits may be missing on either side of the separator, or on both, so "," reads as 0. An
    // exponent mark without digits counts as exponent 0, so "5E" and "5e-" are 5. Leading zeros in
    // the exponent do not matter: "1,5e00...02" is 150.
    const TParseCase cases[] = {
        {u"223000", kComma, 223000}, {u"  1,5  ", kComma, 1.5L},
        {u"1.5", kPoint, 1.5L},      {u"+7", kComma, 7},
        {u"-2,25", kComma, -2.25L},  {u",", kComma, 0},
        {u",5", kComma, 0.5L},       {u"3,", kComma, 3},
        {u"1e3", kComma, 1000},      {u"1E+3", kComma, 1000},
        {u"25e-1", kComma, 2.5L},    {u"5E", kComma, 5},
        {u"5e-", kComma, 5},         {u"0,1", kComma, 0.1L},
        {u"9e99", kComma, 9e99L},    {u"1,5e0000000000000000000002", kComma, 150},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseNumber(c.Text, c.Fs), c.Expected) << ToUtf8(c.Text);
    }
}

TEST(ParseNumber, RejectsEverythingElseWithTheConversionMessage) {
    // Plain spaces around a number are skipped, but a tab, a no-break space or a space between
    // digits is refused. The last two rows are well formed and fail on size: the largest Extended
    // is about 1.19e4932. Expected is not used in this table.
    const TParseCase cases[] = {
        {u"", kComma, 0},        {u"   ", kComma, 0},   {u"1.5", kComma, 0},
        {u"1,5", kPoint, 0},     {u"1 000", kComma, 0}, {u"1,5,5", kComma, 0},
        {u"abc", kComma, 0},     {u"12a", kComma, 0},   {u"\t1", kComma, 0},
        {u"1\u00A0", kComma, 0}, {u"-", kComma, 0},     {u"E5", kComma, 0},
        {u"--1", kComma, 0},     {u"1e5e", kComma, 0},  {u"1e99999", kComma, 0},
        {u"-2e4932", kComma, 0},
    };
    for (const auto& c : cases) {
        try {
            ParseNumber(c.Text, c.Fs);
            ADD_FAILURE() << "accepted " << ToUtf8(c.Text);
        } catch (const TConversionError& e) {
            // The message quotes the text as it was given, so a text of three spaces appears with
            // its spaces.
            EXPECT_EQ(e.Message(), u"'" + c.Text + u"' is not a valid floating point value");
            EXPECT_EQ(std::string(e.what()), ToUtf8(e.Message()));
        }
    }
}

TEST(ParseNumber, ConversionMessageCarriesCyrillicAsUtf8) {
    try {
        ParseNumber(u"бир", kComma);
        FAIL();
    } catch (const TConversionError& e) {
        EXPECT_STREQ(e.what(), "'бир' is not a valid floating point value");
    }
}

TEST(ParseNumber, RoundsToNearestIncludingUnderflow) {
    EXPECT_EQ(ParseNumber(u"0,1", kComma), 0.1L);
    // Neighbouring values just above 1 are 2^-63 apart, about 1.08e-19. The excess of 6e-20 is
    // more than half of that, so the nearest value is the next one up; cutting off the extra
    // digits would give 1.
    EXPECT_EQ(ParseNumber(u"1,00000000000000000006", kComma), 1.0L + std::ldexp(1.0L, -63));
    // Below the smallest normal the nearest subnormal is kept; far below, zero.
    const Extended tiny = ParseNumber(u"1e-4940", kComma);
    EXPECT_GT(tiny, 0);
    EXPECT_LT(tiny, std::numeric_limits<Extended>::min());
    // Underflow is not an error, unlike overflow: the result is simply zero.
    EXPECT_EQ(ParseNumber(u"1e-9999", kComma), 0);
}

// Extreme exponents and long mantissas read the same as their short forms.
TEST(ParseNumber, FoldsThePointIntoTheExponent) {
    // The first row has 30 decimals and exponent 30, which cancel to 1. Taking the exponent alone
    // at face value would overflow or underflow for the extreme rows, yet a zero mantissa stays
    // zero whatever its exponent.
    const TParseCase cases[] = {
        {u"0,000000000000000000000000000001e30", kComma, 1},
        {u"123456789012345678901234567890e-29", kComma, 1.23456789012345678901234567890L},
        {u"1e99999999999999999999999", kPoint, 0}, // overflow: checked below
        {u"0e99999999999999999999999", kPoint, 0},
        {u"1e-99999999999999999999999", kPoint, 0},
        {u"-0", kComma, -0.0L},
    };
    for (const auto& c : cases) {
        if (c.Text == u"1e99999999999999999999999") {
            EXPECT_THROW(ParseNumber(c.Text, c.Fs), TConversionError);
            continue;
        }
        const Extended value = ParseNumber(c.Text, c.Fs);
        EXPECT_EQ(value, c.Expected) << ToUtf8(c.Text);
        // The sign is compared separately because -0 == 0 holds, so the check above would accept a
        // lost minus.
        EXPECT_EQ(std::signbit(value), std::signbit(c.Expected)) << ToUtf8(c.Text);
    }
}

// The C library's locale (a German, Russian or Uzbek regional setting) changes nothing.
TEST(ParseNumber, TheCLibrarysLocaleChangesNothing) {
    const char* const commaLocales[] = {"de_DE.UTF-8", "ru_RU.UTF-8", "uz_UZ.UTF-8",
                                        "German_Germany.1252", "Russian_Russia.1251"};
    // Copied into a string because the pointer setlocale returns may be overwritten by the next
    // call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* set = nullptr;
    for (const char* name : commaLocales) {
        // Keeps the first name that is accepted. A name that is not installed gives null and
        // leaves the locale as it was.
        set = set != nullptr ? set : std::setlocale(LC_ALL, name);
    }
    if (set == nullptr) {
        // The skip also ends the test. Nothing has to be restored here, since no call succeeded in
        // changing the locale.
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    const Extended comma = ParseNumber(u"8,6", kComma);
    const Extended point = ParseNumber(u"8.6", kPoint);
    const Extended big = ParseNumber(u"1,25e3", kComma);
    // The locale belongs to the whole process, so it is put back before the checks and before
    // later tests run.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(comma, 8.6L) << set;
    EXPECT_EQ(point, 8.6L) << set;
    EXPECT_EQ(big, 1250) << set;
}

struct TRenderCase {
    Extended Value;
    std::u16string Expected;
};

TEST(GeneralText, FixedAndScientificShapes) {
    // At most 15 significant digits are written and trailing zeros are dropped. The notation is
    // chosen after that cut: 999999999999999.5 rounds to 1E15 and turns scientific, while
    // 0.000099999999999999999 rounds up to 0,0001 and stays fixed. Negative zero loses its sign.
    const TRenderCase cases[] = {
        {0, u"0"},
        {-0.0L, u"0"},
        {223000000, u"223000000"},
        {557502.5L, u"557502,5"},
        {-1.5L, u"-1,5"},
        {0.1L, u"0,1"},
        {0.0001L, u"0,0001"},
        {0.00012345L, u"0,00012345"},
        {1e-5L, u"1E-5"},
        {2.5e-5L, u"2,5E-5"},
        {-2.5e-5L, u"-2,5E-5"},
        {1e20L, u"1E20"},
        {9e102L, u"9E102"},
        {999999999999999.0L, u"999999999999999"},
        {1e15L, u"1E15"},
        // The 16th digit decides the cut to 15.
        {123456789012345.6L, u"123456789012346"},
        {123456789012345.4L, u"123456789012345"},
        {999999999999999.5L, u"1E15"},
        {0.000099999999999999999L, u"0,0001"},
        {1.1L * 2230000, u"2453000"},
        // The 18-digit step rounds ties to even before the cut: ...499|5 goes up, ...498|5 not.
        {1000000000000004995.0L, u"1,00000000000001E18"},
        {1000000000000004985.0L, u"1E18"},
    };
    for (const auto& c : cases) {
        // The double in the failure message is only a hint to the row; the text is made from the
        // full Extended.
        EXPECT_EQ(ToUtf8(GeneralText(c.Value, kComma)), ToUtf8(c.Expected)) << double(c.Value);
    }
    EXPECT_EQ(GeneralText(557502.5L, kPoint), u"557502.5");
    EXPECT_EQ(GeneralText(2.5e-5L, kPoint), u"2.5E-5");
}

TEST(GroupedText, RoundsHalvesAwayFromZeroAndGroups) {
    // A value that rounds to zero is written without a minus, so -0.4 gives "0", while -0.5 moves
    // away from zero to "-1". Rounding comes before grouping, which is why 999.5 gains a separator
    // and becomes "1 000".
    const TRenderCase cases[] = {
        {0, u"0"},
        {557502.5L, u"557 503"},
        {2.5L, u"3"},
        {0.5L, u"1"},
        {-0.5L, u"-1"},
        {0.4L, u"0"},
        {-0.4L, u"0"},
        {0.04L, u"0"},
        {1234567.49L, u"1 234 567"},
        {-1234567.5L, u"-1 234 568"},
        {999.5L, u"1 000"},
        {223000000, u"223 000 000"},
        {1e20L, u"100 000 000 000 000 000 000"},
        // The decision is taken on 18 digits: just below one half reads as 0.500000000000000000.
        {0.5L - std::ldexp(1.0L, -66), u"1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToUtf8(GroupedText(c.Value, kComma)), ToUtf8(c.Expected)) << double(c.Value);
    }
    EXPECT_EQ(GroupedText(1234567, kPoint), u"1,234,567");
    EXPECT_EQ(GroupedText(1234567, TFormatSettings{u',', u'\u00A0'}), u"1\u00A0234\u00A0567");
    // 9e102 has 103 digits, and a separator before each group of three after the first digit adds
    // 34 more characters.
    EXPECT_EQ(GroupedText(9e102L, kComma).size(), 103u + 34u);
}

// Infinity of either sign and NaN raise the overflow error, so a calculation that ran out of range
// cannot reach a printed text.
TEST(Rendering, NonFiniteValuesAreNeverRendered) {
    const Extended inf = std::numeric_limits<Extended>::infinity();
    EXPECT_THROW(GeneralText(inf, kComma), TOverflowError);
    EXPECT_THROW(GroupedText(-inf, kComma), TOverflowError);
    EXPECT_THROW(GeneralText(std::nanl(""), kComma), TOverflowError);
}

// Over the whole exponent range: fixed notation exactly for 1E-4 <= |x| < 1E15, scientific
// otherwise, and the text reads back to the value within the 15-digit cut.
TEST(GeneralText, ShapesAndRoundTripOverTheWholeRange) {
    // The fixed seed repeats the same draws on each run, so a failing value can be met again.
    std::mt19937_64 random(20201);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    // Steps of 7 run from subnormal values up to just under 1e4931, which still fits the type.
    for (int exponent = -4940; exponent <= 4930; exponent += 7) {
        const Extended power = std::pow(10.0L, exponent);
        const Extended x = static_cast<Extended>(mantissa(random)) * power;
        const std::u16string text = GeneralText(x, kComma);
        const std::u16string::size_type e = text.find(u'E');
        const Extended leading = x / std::pow(10.0L, std::floor(std::log10(x)));
        // The expected exponent is computed from the uncut value. Something like 9.999999999999999
        // would be written as 1 with the next exponent, and the checks below would fail although
        // the text is right.
        if (leading > 9.99999999999999L) {
            continue; // may carry into the next decade when cut to 15 digits
        }
        const int decade = static_cast<int>(std::floor(std::log10(x)));
        EXPECT_EQ(e == std::u16string::npos, decade >= -4 && decade < 15) << ToUtf8(text);
        if (e != std::u16string::npos) {
            EXPECT_EQ(ToUtf8(text.substr(e + 1)), std::to_string(decade));
        }
        const Extended back = ParseNumber(text, kComma);
        // Cutting to 15 digits errs by at most half a unit in the 15th digit, which is 5e-15 of
        // the value when the leading digit is 1. The extra .01 leaves room for rounding in this
        // arithmetic.
        EXPECT_LE(std::fabs(back - x) / x, 5.01e-15L) << ToUtf8(text);
        // Writing the value read back must give the same text, so repeated saving and reading
        // cannot drift.
        EXPECT_EQ(GeneralText(back, kComma), text);
    }
}

} // namespace
