/*
 * Pins down the bounds that CheckPictureSize sets on a picture's width and height, and checks that
 * the refusal texts are complete. The size cases go through RefusalOf, which turns the exception
 * into an optional reason, so accepted and refused sizes can share one table. The second test goes
 * by the text table instead, measuring it in each language against the enumeration of reasons.
 */
#include "alignment_measure/measurement_refusal.h"
#include "alignment_measure/picture_size.h"
#include "texts/scan_texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace {

// An empty result means the size was accepted. Only TMeasurementRefused is caught, so an exception
// of another type still fails the test.
std::optional<TRefusalReason> RefusalOf(int width, int height) {
    try {
        CheckPictureSize(width, height);
    } catch (const TMeasurementRefused& e) {
        return e.Reason;
    }
    return std::nullopt;
}

// From a picture no sheet fits in, through every ordinary scan and photo, to a size whose pixels
// alone would take the workstation's memory.
TEST(PictureSize, RefusesOnlyPicturesNoSheetsCanBe) {
    // The limits are met from both sides: 199 is refused and 200 taken, 30000 taken and 30001
    // refused. 20000 x 10000 is 200,000,000 pixels and passes, while one more row of 20,000 pixels
    // does not.
    const struct {
        const char* Name;
        int Width, Height;
        std::optional<TRefusalReason> Reason;
    } cases[] = {
        {"nothing", 0, 0, TRefusalReason::PictureTooSmall},
        {"a line down", 1, 4000, TRefusalReason::PictureTooSmall},
        {"a line across", 4000, 1, TRefusalReason::PictureTooSmall},
        {"an icon", 12, 12, TRefusalReason::PictureTooSmall},
        {"a strip a pixel short", 199, 3000, TRefusalReason::PictureTooSmall},
        {"the least", 200, 200, std::nullopt},
        {"a 300 dpi A4 scan", 2480, 3508, std::nullopt},
        {"a 600 dpi A4 scan", 4961, 7016, std::nullopt},
        {"a 48 MP photo", 8000, 6000, std::nullopt},
        {"a 1200 dpi A4 scan", 9921, 14031, std::nullopt},
        {"the longest side", 30000, 6000, std::nullopt},
        {"a side too long", 30001, 300, TRefusalReason::PictureTooLarge},
        {"a side too long down", 300, 30001, TRefusalReason::PictureTooLarge},
        {"the most pixels", 20000, 10000, std::nullopt},
        {"a pixel row too many", 20000, 10001, TRefusalReason::PictureTooLarge},
        {"a declared page of 5000 pt at 300 dpi", 20834, 20834, TRefusalReason::PictureTooLarge},
        {"sides whose product passes an int", 30000, 30000, TRefusalReason::PictureTooLarge},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RefusalOf(c.Width, c.Height), c.Reason) << c.Name;
    }
}

// Every reason a picture is refused, up to the last, is said, and said differently, in both
// languages.
TEST(PictureSize, EveryRefusalHasItsOwnTextInBothLanguages) {
    for (const TLanguage language : {TLanguage::Uzbek, TLanguage::Russian}) {
        const auto& refusals = ScanTexts(language).Refusals;
        // The last enumerator plus one is the number of reasons, so a reason added after EdgesBent
        // must replace it here.
        EXPECT_EQ(refusals.size(), static_cast<std::size_t>(TRefusalReason::EdgesBent) + 1);
        const std::set<std::u16string_view> distinct(refusals.begin(), refusals.end());
        // The set drops repeats, so equal sizes mean that no two reasons share a text.
        EXPECT_EQ(distinct.size(), refusals.size());
        // A single empty text would still count as distinct, so it is looked for separately.
        EXPECT_EQ(distinct.count(u""), 0U);
    }
}

} // namespace
