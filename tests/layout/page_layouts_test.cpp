/*
 * Checks the finished item lists of both pages, with coordinates, texts and order compared and
 * nothing drawn. ExpectTexts does the comparison for page one and for the date on page two. The
 * amount cases start from the same worked input as the full page one check, replace its two
 * figures and their separator, and read items 4 to 7 by index. Those indexes hold only while page
 * one keeps the order pinned by its first test, so an item added before them shifts both tests.
 */
#include "layout/page_one.h"
#include "layout/page_two.h"
#include "policy/amount_in_words.h"
#include "policy/text_encoding.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace std::chrono;

struct TExpectedText {
    int X, Y;
    const char* Text;
};

// Compares the items from firstText onwards with the expected ones. Items before it count towards
// the size but are otherwise left to the caller.
void ExpectTexts(const TPageLayout& layout, const std::vector<TExpectedText>& expected,
                 std::size_t firstText = 0) {
    // A wrong count ends this function at once, so the loop cannot index past the end of the
    // items; the calling test still goes on.
    ASSERT_EQ(layout.Items.size(), firstText + expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TPageItem& item = layout.Items[firstText + i];
        EXPECT_EQ(item.X, expected[i].X) << i;
        EXPECT_EQ(item.Y, expected[i].Y) << i;
        ASSERT_TRUE(std::holds_alternative<std::u16string>(item.Content)) << i;
        EXPECT_EQ(ToUtf8(std::get<std::u16string>(item.Content)), expected[i].Text) << i;
    }
}

// The three dates have different days (05, 04 and 31), so a start, end or issue date put in
// another's place shows up.
TPageOneInput WorkedPageOne() {
    return {
        .NotaryName = u"Каримов А. Б., Х/Р 20208000, ИНН 123456789",
        .NotaryRequisites = u"МФО 00123, Тошкент ш.",
        .SumDisplay = u"223 000 000",
        .PremiumDisplay = u"2 230 000",
        .FiguresThousandSeparator = u' ',
        .StartDate = 2021y / March / 5,
        .EndDate = 2022y / March / 4,
        .IssueDate = 2021y / August / 31,
        .InsurerNameLine = u"\"Намуна Суғурта\" АЖ",
        .InsurerAddressLine = u"Тошкент ш., Намуна кўчаси, 1",
    };
}

TEST(BuildPageOne, EveryItemAtItsPlaceInDrawingOrder) {
    // The sum's digits come before both lines of words, and the premium's digits after them. Each
    // date is three items in the order year, day, month: 5 March 2021 gives "21", "05", "март".
    ExpectTexts(BuildPageOne(WorkedPageOne()),
                {
                    {2600, 2400, "\"Намуна Суғурта\" АЖ"},
                    {300, 2750, "Тошкент ш., Намуна кўчаси, 1"},
                    {300, 3400, "Каримов А. Б., Х/Р 20208000, ИНН 123456789"},
                    {300, 3750, "МФО 00123, Тошкент ш."},
                    {1300, 4100, "223 000 000,00"},
                    {300, 4400, "(икки юз йигирма уч миллион сўм 00 тийин)"},
                    {1300, 4750, "(икки миллион икки юз ўттиз минг сўм 00 тийин)"},
                    {300, 5100, "2 230 000,00"},
                    {2600, 5100, "21"},
                    {3050, 5100, "31"},
                    {3500, 5100, "август"},
                    {1150, 5500, "21"},
                    {1600, 5500, "05"},
                    {2000, 5500, "март"},
                    {2850, 5500, "22"},
                    {3350, 5500, "04"},
                    {3800, 5500, "март"},
                });
}

// The words spell what the digits beside them say, fraction or not.
TEST(BuildPageOne, WordsFollowTheGroupedFigures) {
    // An amount that cannot be spelled puts this text between the parentheses where the words
    // would be; building the page still succeeds.
    const std::u16string error(kAmountInWordsError);
    // A no-break space groups digits just as a plain one does. Zero has no words, which leaves "(
    // сўм 00 тийин)". Nine quadrillion is too large to spell while ninety trillion is not, so one
    // line can fail beside a good one.
    const struct {
        const char16_t* Sum;
        const char16_t* Premium;
        char16_t Separator;
        std::u16string SumWords, PremiumWords;
    } cases[] = {
        {u"111 500 500", u"557 503", u' ', u"бир юз ўн бир миллион беш юз минг беш юз",
         u"беш юз эллик етти минг беш юз уч"},
        {u"111\u00A0500\u00A0500", u"557\u00A0503", u'\u00A0',
         u"бир юз ўн бир миллион беш юз минг беш юз", u"беш юз эллик етти минг беш юз уч"},
        {u"0", u"0", u' ', u"", u""},
        {u"-223 000 000", u"-2 230 000", u' ', error, error},
        {u"9 000 000 000 000 000", u"90 000 000 000 000", u' ', error, u"тўқсон триллион"},
    };
    for (const auto& c : cases) {
        TPageOneInput input = WorkedPageOne();
        input.SumDisplay = c.Sum;
        input.PremiumDisplay = c.Premium;
        input.FiguresThousandSeparator = c.Separator;
        const TPageLayout layout = BuildPageOne(input);
        EXPECT_EQ(ToUtf8(std::get<std::u16string>(layout.Items[5].Content)),
                  ToUtf8(u"(" + c.SumWords + u" сўм 00 тийин)"));
        EXPECT_EQ(ToUtf8(std::get<std::u16string>(layout.Items[6].Content)),
                  ToUtf8(u"(" + c.PremiumWords + u" сўм 00 тийин)"));
        // The digits are printed as given, separators and minus sign included, with ",00" added,
        // even where the words are the error text.
        EXPECT_EQ(std::get<std::u16string>(layout.Items[4].Content),
                  c.Sum + std::u16string(u",00"));
        EXPECT_EQ(std::get<std::u16string>(layout.Items[7].Content),
                  c.Premium + std::u16string(u",00"));
    }
}

TEST(BuildPageTwo, PictureFifteenPixelsInThenTheIssueDate) {
    const std::array<unsigned char, 3> bytes{0xFF, 0xD8, 0xFF};
    const TPageLayout layout = BuildPageTwo(2021y / March / 5, TStoredPicture{bytes});
    ASSERT_FALSE(layout.Items.empty());
    EXPECT_EQ(layout.Items[0].X, 15);
    EXPECT_EQ(layout.Items[0].Y, 15);
    ASSERT_TRUE(std::holds_alternative<TStoredPicture>(layout.Items[0].Content));
    // Addresses are compared, not contents: the item points at the caller's bytes, which must
    // therefore outlive the layout.
    EXPECT_EQ(std::get<TStoredPicture>(layout.Items[0].Content).Jpeg.data(), bytes.data());
    ExpectTexts(layout, {{3150, 6450, "21"}, {3600, 6450, "05"}, {4000, 6450, "март"}}, 1);
}

} // namespace
