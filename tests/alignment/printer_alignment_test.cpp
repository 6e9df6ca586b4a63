/*
 * Checks how a printer's alignment is read from text and written back, how it moves and stretches
 * a page on a device, when a text leaves the printable area, and where the calibration sheet draws
 * its marks. Most checks run over tables of cases, each failure carrying the case's values. Page
 * positions are in image pixels of 1/600 inch, so expected device positions follow from the
 * resolution, the offset in millimetres and the scale in percent. The process's C locale is the
 * one outside state a check looks at.
 */
#include "alignment/calibration_sheet.h"
#include "alignment/printer_alignment.h"
#include "layout/page_one.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace std::chrono;

// An empty text reads as 0, and a comma is taken for a point. The limits themselves are accepted,
// 20 mm and 3 % either way, while 20.1 and 3.01 are refused. One bad setting refuses all four, and
// the error's key names it.
TEST(ParseAlignment, ReadsTheFourSettingsAndRefusesWhatIsNotOne) {
    const struct {
        TAlignmentTexts Texts;
        bool Valid;
        TPrinterAlignment Expected;
        const char* BadKey;
    } cases[] = {
        {{"", "", "", ""}, true, {0, 0, 0, 0}, ""},
        {{"2.0", "-1.5", "0.25", "-3"}, true, {2.0, -1.5, 0.25, -3}, ""},
        {{"+20", "-20", "3", "-3.0"}, true, {20, -20, 3, -3}, ""},
        {{"20.1", "", "", ""}, false, {}, "OffsetX"},
        // What an earlier version wrote under a comma locale: 2.5, -0.3, 0.0 and 1.25.
        {{"2,5", "-0,3", "0,", "1,25"}, true, {2.5, -0.3, 0, 1.25}, ""},
        {{"", "+1,5", "", ""}, true, {0, 1.5, 0, 0}, ""},
        {{"20,1", "", "", ""}, false, {}, "OffsetX"},
        {{"", "1,5,0", "", ""}, false, {}, "OffsetY"},
        {{"", "", "1.5,0", ""}, false, {}, "ScaleX"},
        {{"", "", "", ","}, false, {}, "ScaleY"},
        {{"", "", "abc", ""}, false, {}, "ScaleX"},
        {{"", "", "", "3.01"}, false, {}, "ScaleY"},
        {{"1e1", "", "", ""}, false, {}, "OffsetX"},
        {{"nan", "", "", ""}, false, {}, "OffsetX"},
        {{"2mm", "", "", ""}, false, {}, "OffsetX"},
    };
    for (const auto& c : cases) {
        // The four texts joined, such as "2,5|-0,3|0,|1,25", tell which case failed.
        const std::string name = c.Texts.OffsetXMm + "|" + c.Texts.OffsetYMm + "|" +
                                 c.Texts.ScaleXPercent + "|" + c.Texts.ScaleYPercent;
        try {
            const TPrinterAlignment a = ParseAlignment(c.Texts);
            // A case that should be refused but is read fails here; one that should be read but is
            // refused fails in the handler below.
            EXPECT_TRUE(c.Valid) << name;
            EXPECT_DOUBLE_EQ(a.OffsetXMm, c.Expected.OffsetXMm) << name;
            EXPECT_DOUBLE_EQ(a.OffsetYMm, c.Expected.OffsetYMm) << name;
            EXPECT_DOUBLE_EQ(a.ScaleXPercent, c.Expected.ScaleXPercent) << name;
            EXPECT_DOUBLE_EQ(a.ScaleYPercent, c.Expected.ScaleYPercent) << name;
        } catch (const TAlignmentError& e) {
            EXPECT_FALSE(c.Valid) << name;
            EXPECT_EQ(e.Key, c.BadKey) << name;
        }
    }
}

TEST(ParseAlignment, ReadsBackWhatIsSaved) {
    const TPrinterAlignment saved{
        .OffsetXMm = -0.3, .OffsetYMm = 12.5, .ScaleXPercent = 1.25, .ScaleYPercent = 0};
    const TAlignmentTexts texts = AlignmentTexts(saved);
    EXPECT_EQ(texts.OffsetXMm, "-0.3");
    EXPECT_EQ(texts.OffsetYMm, "12.5");
    EXPECT_EQ(texts.ScaleXPercent, "1.25");
    // Nought is written with one decimal, not as "0" or an empty text; a second decimal appears
    // just where it is needed, as in 1.25 above.
    EXPECT_EQ(texts.ScaleYPercent, "0.0");
    const TPrinterAlignment read = ParseAlignment(texts);
    EXPECT_DOUBLE_EQ(read.OffsetXMm, -0.3);
    EXPECT_DOUBLE_EQ(read.OffsetYMm, 12.5);
    EXPECT_DOUBLE_EQ(read.ScaleXPercent, 1.25);
    EXPECT_DOUBLE_EQ(read.ScaleYPercent, 0);
}

// Every step the alignment dialog offers is stored as its own plain text, with a point on every
// desktop, and reads back as the same value.
TEST(AlignmentTexts, EveryStepIsStoredWithAPointAndReadsBack) {
    // Builds the expected text from whole hundredths, with no floating point or locale involved:
    // -125 gives "-1.25", 30 gives "0.3" and 0 gives "0.0". The sign is written separately because
    // -30 has a whole part of 0, which would lose it.
    const auto expected = [](int hundredths) {
        const int whole = std::abs(hundredths) / 100;
        const int tenths = std::abs(hundredths) / 10 % 10;
        const int last = std::abs(hundredths) % 10;
        return std::string(hundredths < 0 ? "-" : "") + std::to_string(whole) + "." +
               std::to_string(tenths) + (last != 0 ? std::to_string(last) : "");
    };
    // Covers the offsets from -20 to 20 mm in steps of a tenth; a tenth is ten of the hundredths
    // that expected() takes.
    for (int tenths = -200; tenths <= 200; ++tenths) {
        // The minus is applied to the integer, so at the zero step the left offset is a plain 0
        // and not a negative zero, which could be written with a sign.
        const double right = tenths * kOffsetStepMm, left = -tenths * kOffsetStepMm;
        const TAlignmentTexts texts = AlignmentTexts({.OffsetXMm = right, .OffsetYMm = left});
        EXPECT_EQ(texts.OffsetXMm, expected(tenths * 10));
        EXPECT_EQ(texts.OffsetYMm, expected(-tenths * 10));
        const TPrinterAlignment read = ParseAlignment(texts);
        // Compared with a tolerance because a step multiplied out is not always the double nearest
        // its text: 3 * 0.1 is slightly more than 0.3.
        EXPECT_NEAR(read.OffsetXMm, right, 1e-12) << texts.OffsetXMm;
        EXPECT_NEAR(read.OffsetYMm, left, 1e-12) << texts.OffsetYMm;
    }
    // Scales go in hundredths of a percent from -3 to 3, so the second decimal is exercised here,
    // which the offsets above never need.
    for (int hundredths = -300; hundredths <= 300; ++hundredths) {
        const double percent = hundredths / 100.0;
        const TAlignmentTexts texts = AlignmentTexts({.ScaleXPercent = percent});
        EXPECT_EQ(texts.ScaleXPercent, expected(hundredths));
        EXPECT_NEAR(ParseAlignment(texts).ScaleXPercent, percent, 1e-12) << texts.ScaleXPercent;
    }
}

// The C library formats by its locale, with a comma under the Russian one; the alignment's texts
// do not. The runs under other locales (tests/CMakeLists.txt) are real ones: the locale the run
// names has its decimal point.
TEST(AlignmentTexts, IgnoreTheLocaleTheCLibraryFormatsBy) {
    const struct {
        const char* Locale;
        const char* Point;
    } cases[] = {{"C", "."}, {"ru_RU.UTF-8", ","}, {"uz_UZ.UTF-8", "."}};
    // Copied into a string, as the C library may overwrite what localeconv() points to.
    const std::string point = std::localeconv()->decimal_point;
    // Null when the variable is not set; the loop then checks nothing and the rest still runs
    // under the current locale.
    const char* const named = std::getenv("LC_ALL");
    for (const auto& c : cases) {
        if (named != nullptr && std::string(named) == c.Locale) {
            // Catches a run whose locale did not take effect: under the Russian name a point
            // instead of a comma would mean that the check below proves nothing.
            EXPECT_EQ(point, c.Point) << named;
        }
    }
    char written[16];
    std::snprintf(written, sizeof written, "%.2f", 2.5);
    // Shows that the C library does format by the locale, "2,50" under a comma, before the next
    // line requires "2.5" all the same.
    EXPECT_EQ(written, "2" + point + "50");
    EXPECT_EQ(AlignmentTexts({.OffsetXMm = 2.5}).OffsetXMm, "2.5");
}

// One image pixel is 1/600 inch on any device; 2.0 mm is 47 pixels at 600 dpi.
TEST(PageTransform, ScalesByTheDeviceResolutionAndMovesByMillimetres) {
    // A device position is the offset in device pixels plus the image position times dpi / 600
    // times the scale. With 2.0 mm at 600 dpi, 2.0 * 600 / 25.4 = 47.244, and 300 lands at
    // 347.244. In the last case 25.4 / 6 mm is 100 pixels and 1000 shrinks by 2 % to 980, which
    // makes 1080.
    const struct {
        TPrinterAlignment Alignment;
        double Dpi;
        double ImageX, DeviceX;
    } cases[] = {
        {{}, 600, 300, 300},
        {{}, 300, 300, 150},
        {{}, 1200, 300, 600},
        {{.OffsetXMm = 2.0}, 600, 300, 347.244},
        {{.OffsetXMm = 2.0}, 300, 300, 173.622},
        {{.OffsetXMm = -1.0}, 1200, 0, -47.244},
        {{.ScaleXPercent = 1}, 600, 4000, 4040},
        {{.OffsetXMm = 25.4 / 6, .ScaleXPercent = -2}, 600, 1000, 1080},
    };
    for (const auto& c : cases) {
        const TPageTransform t = PageTransform(c.Alignment, c.Dpi, c.Dpi);
        EXPECT_NEAR(t.X(c.ImageX), c.DeviceX, 0.001) << c.Dpi << " " << c.ImageX;
        // The vertical axis follows its own settings, here none.
        EXPECT_NEAR(t.Y(1000), 1000 * c.Dpi / 600, 0.001);
    }
    // The scale stretches the position but not the offset: 47.244 + 5335 = 5382.244. The
    // horizontal axis stays as it was.
    const TPageTransform down = PageTransform({.OffsetYMm = 2.0, .ScaleYPercent = -3}, 600, 600);
    EXPECT_NEAR(down.Y(5500), 47.244 + 5500 * 0.97, 0.001);
    EXPECT_NEAR(down.X(5500), 5500, 0.001);
}

// The area is 2400 by 3500 device pixels, and a cell that ends exactly on its edge is still
// inside. At half scale, (300 + 4500) / 2 = 2400 fits and 4502 gives 2401, which does not;
// downwards, (6880 + 120) / 2 = 3500 fits and 6900 gives 3510.
TEST(RunsPastPrintableArea, AnyEdgeOfTheCellCounts) {
    const TPageTransform half = PageTransform({}, 300, 300);
    // Moves everything 47.244 pixels left: a text at 300 starts at 252.756, while one at 20 starts
    // at -27.244, past the left edge.
    const TPageTransform left = PageTransform({.OffsetXMm = -2}, 600, 600);
    const struct {
        TTextExtent Text;
        const TPageTransform* Transform;
        bool Past;
    } cases[] = {
        {{300, 3750, 4500, 120}, &half, false}, // 2400 of 2400 device pixels wide
        {{300, 3750, 4502, 120}, &half, true},  {{300, 3000, 2000, 120}, &left, false},
        {{20, 3000, 100, 120}, &left, true},    {{300, 6900, 100, 120}, &half, true},
        {{300, 6880, 100, 120}, &half, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunsPastPrintableArea(c.Text, *c.Transform, 2400, 3500), c.Past)
            << c.Text.X << "," << c.Text.Y << " " << c.Text.Width;
    }
}

// A thin box at every place page one starts a text, a crosshair at two far corners of them, and
// millimetre ticks along the top and left edges.
TEST(BuildCalibrationSheet, BoxesWhereEveryFieldStarts) {
    const TPageLayout sheet = BuildCalibrationSheet();
    // Looks for a bar with exactly this place and size among the items; items of another kind are
    // passed over, and extra bars do not matter.
    const auto hasBar = [&sheet](int x, int y, int width, int height) {
        return std::any_of(sheet.Items.begin(), sheet.Items.end(), [&](const TPageItem& item) {
            const auto* bar = std::get_if<TPageBar>(&item.Content);
            return bar != nullptr && item.X == x && item.Y == y && bar->Width == width &&
                   bar->Height == height;
        });
    };
    const auto hasText = [&sheet](int x, int y, std::u16string_view text) {
        return std::any_of(sheet.Items.begin(), sheet.Items.end(), [&](const TPageItem& item) {
            const auto* t = std::get_if<std::u16string>(&item.Content);
            return t != nullptr && item.X == x && item.Y == y && *t == text;
        });
    };
    // The values are short fillers, since just the places of the resulting items are used below.
    const TPageLayout pageOne = BuildPageOne({.NotaryName = u"N",
                                              .NotaryRequisites = u"R",
                                              .SumDisplay = u"1",
                                              .PremiumDisplay = u"1",
                                              .FiguresThousandSeparator = u' ',
                                              .StartDate = 2021y / March / 5,
                                              .EndDate = 2022y / March / 4,
                                              .IssueDate = 2021y / March / 4,
                                              .InsurerNameLine = u"I",
                                              .InsurerAddressLine = u"A"});
    // Stops the test on a mismatch, because the loop below indexes the 17 numbers by the item's
    // position.
    ASSERT_EQ(pageOne.Items.size(), 17u);
    const std::u16string numbers[] = {u"1",  u"2",  u"3",  u"4",  u"5",  u"6",  u"7",  u"8", u"9",
                                      u"10", u"11", u"12", u"13", u"14", u"15", u"16", u"17"};
    for (std::size_t i = 0; i < pageOne.Items.size(); ++i) {
        const int x = pageOne.Items[i].X;
        const int y = pageOne.Items[i].Y;
        const int w = kCalibrationBoxWidth;
        const int h = kCalibrationBoxHeight;
        const int line = kCalibrationLine;
        EXPECT_TRUE(hasBar(x, y, w, line)) << i; // top
        // The bottom bar starts one line's thickness above the box's end, and the right one
        // likewise to the left, so the outline stays within the box's width and height.
        EXPECT_TRUE(hasBar(x, y + h - line, w, line)) << i;
        EXPECT_TRUE(hasBar(x, y, line, h)) << i; // left
        EXPECT_TRUE(hasBar(x + w - line, y, line, h)) << i;
        // Boxes are numbered from 1 in the order of page one's items, the number starting 20
        // pixels in from the box's left edge.
        EXPECT_TRUE(hasText(x + 20, y, numbers[i])) << i;
    }
    // A bar 300 long and 4 thick centred on (300, 2400), hence the shifts by half of each.
    EXPECT_TRUE(hasBar(300 - 150, 2400 - 2, 300, 4)); // crosshair at the fields' top-left
    // The upright bar of the other crosshair, centred on (4040, 5620).
    EXPECT_TRUE(hasBar(3800 + 240 - 2, 5500 + 120 - 150, 4, 300)); // and bottom-right
    // Ticks: 1 mm (24 px) from the corner, 10 mm longer, along both edges.
    EXPECT_TRUE(hasBar(24, 0, 3, 40));
    // The left edge carries the same tick with its width and height swapped.
    EXPECT_TRUE(hasBar(0, 24, 40, 3));
    // 10 mm is 236.2 pixels, rounded to 236.
    EXPECT_TRUE(hasBar(236, 0, 3, 110));
    // 5 mm is 118.1 pixels; its tick is 70 long, between those of 1 and 10 mm.
    EXPECT_TRUE(hasBar(118, 0, 3, 70));
    // The 20 mm tick, at 472.4 pixels, is labelled "2": the ruler counts centimetres. The label
    // stands 8 pixels to the right and starts below the end of a 110-pixel tick.
    EXPECT_TRUE(hasText(472 + 8, 120, u"2"));
}

} // namespace
