/*
 * Checks that the reader recovers a known print placement from made pictures and refuses those it
 * cannot measure. PrintedSheet and TakePicture turn a drawn page into a picture, and the reader's
 * answer is held against the same numbers that made it. Refusals arrive as TMeasurementRefused, so
 * a measuring test fails when the reader throws and a refusal test fails when it returns. One test
 * ties the drawn markers to AprilTag's own family, and the last follows a marker through
 * StraightenSheet.
 */
#include "alignment/calibration_markers.h"
#include "alignment/calibration_sheet.h"
#include "alignment_measure/measurement_refusal.h"
#include "layout/page_one.h"
#include "sheet_detection/calibration_sheet_reader.h"
#include "synthetic_pictures.h"

// This header of AprilTag's declares its functions without C linkage.
extern "C" {
#include <apriltag/common/image_u8.h>
}
#include <apriltag/apriltag.h>
#include <apriltag/tag36h11.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

namespace {

using namespace std::chrono;

// The markers the sheet draws are the ones AprilTag's own family draws, module for module.
TEST(CalibrationSheetReader, MarkersAreTheFamilysOwn) {
    apriltag_family_t* family = tag36h11_create();
    for (const TCalibrationMarker& marker : kCalibrationMarkers) {
        image_u8_t* image = apriltag_to_image(family, static_cast<uint32_t>(marker.Id));
        // Fatal, because the loops below index the image by kMarkerModules and would compare the
        // wrong bytes in an image of another width.
        ASSERT_EQ(image->width, kMarkerModules);
        for (int row = 0; row < kMarkerModules; ++row) {
            for (int column = 0; column < kMarkerModules; ++column) {
                // One image pixel is one module, 0 for black. Rows start stride bytes apart, which
                // may be more than the width.
                EXPECT_EQ(image->buf[row * image->stride + column] == 0,
                          MarkerModuleIsBlack(marker.Id, column, row))
                    << marker.Id << " at " << column << "," << row;
            }
        }
        image_u8_destroy(image);
    }
    tag36h11_destroy(family);
}

struct TMeasuredCase {
    const char* Name;
    // Used twice: the page is printed with these numbers, and the measured placement must come
    // back to them.
    TPrintedAt Truth;
    TTaking Taking;
};

// Offsets up to 20 mm and scales up to 3 % either way; scans and photos from up to 20° off, the
// paper turned up to 2°, blurred, noisy, unevenly lit, on a dark surface.
const TMeasuredCase kMeasured[] = {
    {"true placement, clean scan", {0, 0, 0, 0}, {}},
    {"scan, far right and down, stretched", {20, 20, 3, 3}, {.BlurPixels = 0.8, .NoiseGreys = 3}},
    {"scan, far left and up, shrunk", {-20, -20, -3, -3}, {.BlurPixels = 1.2, .NoiseGreys = 5}},
    {"scan, unevenly lit", {4.3, -2.7, 0.8, -1.4}, {.NoiseGreys = 4, .UnevenLight = 0.35}},
    {"scan at 600 dpi", {-6.1, 11.9, -2.2, 2.6}, {.Dpi = 600, .BlurPixels = 1.5}},
    {"photo from above", {3.2, 5.1, 0.5, -0.5}, {.Photo = true}},
    {"photo 20° off, turned 2°",
     {-12.4, 7.5, 2.1, -2.8},
     {.Photo = true, .TiltDegrees = 20, .TurnDegrees = 2, .NoiseGreys = 3}},
    {"photo 15° off, turned -2°, blurred, uneven light",
     {15, -15, -2.5, 1.5},
     {.Photo = true,
      .TiltDegrees = 15,
      .TurnDegrees = -2,
      .BlurPixels = 1.5,
      .NoiseGreys = 4,
      .UnevenLight = 0.4}},
    {"photo 20° off the other way",
     {8.8, 19.5, 3, -3},
     {.Photo = true, .TiltDegrees = -20, .TurnDegrees = 1, .BlurPixels = 1, .NoiseGreys = 6}},
    {"photo of the sheet upside down",
     {1, 2, 0.3, 0.3},
     {.Photo = true, .TiltDegrees = 10, .TurnDegrees = 180, .NoiseGreys = 2}},
    {"scan of the sheet upside down against the corner",
     {2.5, -3.1, 0.4, -0.6},
     {.TurnDegrees = 180, .NoiseGreys = 3}},
    {"scan of the sheet upside down at 150 dpi",
     {-7, 4, -1, 1.2},
     {.Dpi = 150, .TurnDegrees = 180, .BlurPixels = 0.6}},
    {"scan, the sheet askew by a fiftieth of a degree", {3, 3, 0.2, 0.2}, {.SkewDegrees = 0.02}},
    {"scan, the sheet 1.5 mm off the glass's corner",
     {1.2, -2.4, 0.3, 0.1},
     {.GapXMm = 1.5, .GapYMm = 1.5, .NoiseGreys = 3}},
    {"scan upside down, 6 mm right and 0.8 mm down of the corner, grey lid",
     {-4, 5, -0.7, 0.9},
     {.Dpi = 200, .TurnDegrees = 180, .GapXMm = 6, .GapYMm = 0.8, .LidGrey = 160}},
    {"scan of the sheet on its side, its top to the right",
     {1.5, 2.5, -0.3, 0.6},
     {.TurnDegrees = 90, .NoiseGreys = 3}},
    {"scan of the sheet on its side, its top to the left, 2 mm off the corner",
     {-2, -1, 0.9, 0.2},
     {.TurnDegrees = 270, .GapXMm = 2, .GapYMm = 2, .LidGrey = 230}},
    {"photo from above of a borderless print, its rulers at the paper's edges",
     {1.1, 0.4, 0.2, -0.1, true},
     {.Photo = true, .NoiseGreys = 2}},
    {"photo 15° off of a borderless print, turned 2°",
     {-2.3, 1.8, -0.4, 0.3, true},
     {.Photo = true, .TiltDegrees = 15, .TurnDegrees = 2, .BlurPixels = 1, .NoiseGreys = 3}},
    {"photo from above through a phone's lens, bending the sheet a little",
     {0.7, -1.3, 0.1, 0.2},
     {.Photo = true, .NoiseGreys = 2, .Barrel = 0.005}},
    {"photo of a sheet with a dog-ear of 8 mm",
     {2.1, 3.3, 0.3, -0.4, false, 8},
     {.Photo = true, .TiltDegrees = 10, .NoiseGreys = 2}},
    {"photo with the phone's soft shadow over its lower third",
     {2.2, -1.7, -0.27, 0.4},
     {.Photo = true, .TiltDegrees = 8, .NoiseGreys = 2, .Shadow = 0.6}},
    {"photo from above, a deep shadow over its lower third",
     {-3, 6, 0.8, -0.3},
     {.Photo = true, .NoiseGreys = 2, .Shadow = 0.75}},
    {"scan, the sheet askew by 0.2°, 1.5 mm off",
     {2, 1, 0.1, -0.2},
     {.SkewDegrees = 0.2, .GapXMm = 1.5, .NoiseGreys = 3}},
    {"scan, the sheet askew by 3°, darker lid",
     {-5, 8, 1, -1},
     {.SkewDegrees = 3, .GapXMm = 16, .GapYMm = 2, .LidGrey = 200, .NoiseGreys = 3}},
    {"scan upside down, askew by 3° the other way",
     {6, -4, -0.5, 0.5},
     {.TurnDegrees = 180, .SkewDegrees = -3, .GapXMm = 1, .GapYMm = 12}},
};

// Drawn once: the page image is large.
const TGreyPicture& CalibrationPage() {
    // Built at the first call and kept until the program ends, so the reference stays valid; it is
    // const because the tests share it.
    static const TGreyPicture page = DrawnPage(BuildCalibrationSheet());
    return page;
}

TEST(CalibrationSheetReader, MeasuresScansAndPhotosWithinAFifthOfAMillimetre) {
    const TGreyPicture& sheet = CalibrationPage();
    for (const TMeasuredCase& c : kMeasured) {
        const TGreyPicture picture = TakePicture(PrintedSheet(sheet, c.Truth), c.Taking);
        // Caught inside the loop, so a refused case is reported with its reason and the later ones
        // still run.
        try {
            const TPagePlacement measured = MeasureCalibrationSheet(picture);
            EXPECT_NEAR(measured.CornerXMm, c.Truth.CornerXMm, 0.2) << c.Name;
            EXPECT_NEAR(measured.CornerYMm, c.Truth.CornerYMm, 0.2) << c.Name;
            // The tolerance is in percent of scale: over the sheet's 297 mm, 0.05 % comes to about
            // 0.15 mm, in line with the 0.2 mm allowed at the corner.
            EXPECT_NEAR(measured.ScaleXPercent, c.Truth.ScaleXPercent, 0.05) << c.Name;
            EXPECT_NEAR(measured.ScaleYPercent, c.Truth.ScaleYPercent, 0.05) << c.Name;
            // One residual for each marker: a result that left a marker out fails here even when
            // its placement is close enough.
            EXPECT_EQ(measured.Residuals.size(), kCalibrationMarkers.size()) << c.Name;
        } catch (const TMeasurementRefused& e) {
            ADD_FAILURE() << c.Name << ": refused, reason " << static_cast<int>(e.Reason)
                          << " figure " << e.Figure;
        }
    }
}

// Any page one: a sharp printed page that carries no markers.
TPageLayout PolicyPage() {
    return BuildPageOne({
        .NotaryName = u"Каримов Алишер Бахтиёрович",
        .NotaryRequisites = u"х/р 20208000900123456001",
        .SumDisplay = u"223 000 000",
        .PremiumDisplay = u"2 230 000",
        .FiguresThousandSeparator = u' ',
        .StartDate = 2027y / March / 21,
        .EndDate = 2028y / March / 20,
        .IssueDate = 2027y / March / 20,
        .InsurerNameLine = u"Намуна Суғурта",
        .InsurerAddressLine = u"Тошкент",
    });
}

TEST(CalibrationSheetReader, RefusesWhatItCannotTrustWithTheReason) {
    // A mild placement, well inside the range measured above, so in the cases that use this sheet
    // the refusal has to come from how the picture is taken or altered.
    const TGreyPicture printed = PrintedSheet(CalibrationPage(), {2, 3, 0.5, 0.5});
    TGreyPicture dark = TakePicture(printed, {.Photo = true});
    for (unsigned char& pixel : dark.Pixels) {
        // Dividing keeps the shapes but lowers light and contrast together: paper at 255 becomes
        // 42 and the surface at 45 becomes 7.
        pixel = static_cast<unsigned char>(pixel / 6);
    }
    // The cut cases turn on these widths. The photo shows the sheet about 1853 pixels wide in the
    // middle of 3000, ending near 2426, so 900 pixels off leave 2100 and cut into it. The scan is
    // 2551 wide and the sheet 2480, so 300 off leave 2251.
    const struct {
        const char* Name;
        TGreyPicture Picture;
        TRefusalReason Reason;
    } cases[] = {
        {"a photo in the dark", dark, TRefusalReason::TooDark},
        {"a photo cutting the sheet's side",
         TakePicture(printed, {.Photo = true, .TiltDegrees = 5, .CutPixels = 900}),
         TRefusalReason::SheetNotWhole},
        {"a scan narrower than the sheet", TakePicture(printed, {.CutPixels = 300}),
         TRefusalReason::SheetNotWhole},
        {"a scan that does not say its resolution",
         [&printed] {
             TGreyPicture scan = TakePicture(printed, {});
             // Zero is what TakePicture gives a photo, so this scan comes without a scale, its
             // sheet against the picture's left and top edges with no surface showing there.
             scan.DotsPerInch = 0;
             return scan;
         }(),
         TRefusalReason::SheetNotWhole},
        {"a page without markers",
         TakePicture(PrintedSheet(DrawnPage(PolicyPage()), {}), {.Photo = true}),
         TRefusalReason::MarkersNotFound},
        {"a blurred scan", TakePicture(printed, {.BlurPixels = 9}), TRefusalReason::Blurred},
        {"a blurred photo", TakePicture(printed, {.Photo = true, .BlurPixels = 12}),
         TRefusalReason::Blurred},
        // Each of these measured a placement millimetres off, or scales of -200 % and +40 %.
        {"a scan, the sheet askew by 1° under a lid as white as it",
         TakePicture(printed, {.SkewDegrees = -1, .GapYMm = 4, .LidGrey = 255}),
         TRefusalReason::SheetSkewed},
        {"a photo through a lens that bends the sheet's edges",
         TakePicture(printed, {.Photo = true, .NoiseGreys = 2, .Barrel = 0.01}),
         TRefusalReason::EdgesBent},
        {"a photo of a sheet with a corner folded under by 20 mm",
         TakePicture(PrintedSheet(CalibrationPage(), {2, 3, 0.5, 0.5, false, 20}),
                     {.Photo = true, .NoiseGreys = 2}),
         TRefusalReason::SheetNotWhole},
        {"a scan whose file says half its resolution",
         [&printed] {
             TGreyPicture scan = TakePicture(printed, {});
             // The pixels were made at 300 dpi. Read at 150, the sheet's 2480 pixels come to 420
             // mm instead of 210.
             scan.DotsPerInch = 150;
             return scan;
         }(),
         TRefusalReason::ScaleImplausible},
    };
    for (const auto& c : cases) {
        try {
            MeasureCalibrationSheet(c.Picture);
            ADD_FAILURE() << c.Name << ": measured";
        } catch (const TMeasurementRefused& e) {
            // A refusal for another reason fails as well, and the loop goes on to the next case.
            EXPECT_EQ(e.Reason, c.Reason) << c.Name;
        }
    }
}

// A picture no sheet fits in is refused for its size, before OpenCV is asked about it, by both
// the measuring and the straightening.
TEST(CalibrationSheetReader, RefusesPicturesTooSmallOrThinForASheet) {
    // Each size falls short in at least one direction: the strip has the 3508 rows of A4 at 300
    // dpi, but its 150 columns are only 12.7 mm.
    const struct {
        const char* Name;
        int Width, Height;
    } cases[] = {
        {"a line down", 1, 4000},
        {"a line across", 4000, 1},
        {"an icon", 12, 12},
        {"a strip", 150, 3508},
    };
    for (const auto& c : cases) {
        TGreyPicture picture{c.Width, c.Height, 300, {}};
        picture.Pixels.assign(
            static_cast<std::size_t>(c.Width) * static_cast<std::size_t>(c.Height), 255);
        // Every seventh pixel is black, so the picture holds both ends of the grey range and is
        // neither dark nor an even white.
        for (std::size_t i = 0; i < picture.Pixels.size(); i += 7) {
            picture.Pixels[i] = 0;
        }
        try {
            MeasureCalibrationSheet(picture);
            ADD_FAILURE() << c.Name << ": measured";
        } catch (const TMeasurementRefused& e) {
            EXPECT_EQ(e.Reason, TRefusalReason::PictureTooSmall) << c.Name;
        }
        // A try of its own: the refusal above has already left the first one, and the
        // straightening must refuse the picture by itself.
        try {
            StraightenSheet(picture, 150);
            ADD_FAILURE() << c.Name << ": straightened";
        } catch (const TMeasurementRefused& e) {
            EXPECT_EQ(e.Reason, TRefusalReason::PictureTooSmall) << c.Name;
        }
    }
}

// A blank form's photo comes out as the A4 sheet, straight: the page's marks where the sheet has
// them.
TEST(CalibrationSheetReader, StraightensAPhotoToTheSheet) {
    // Printed with no offset and no stretch, so a position on the page is the same position in mm
    // on the sheet.
    const TGreyPicture printed = PrintedSheet(CalibrationPage(), {});
    const TGreyPicture photo =
        TakePicture(printed, {.Photo = true, .TiltDegrees = 15, .TurnDegrees = 2});
    const TGreyPicture straight = StraightenSheet(photo, 100);
    // At 100 dpi, 210 mm is 826.8 pixels and 297 mm is 1169.3, each rounded to a whole one.
    EXPECT_EQ(straight.Width, 827);
    EXPECT_EQ(straight.Height, 1169);
    const auto at = [&straight](double xMm, double yMm) {
        // Truncating picks the pixel that contains the point: 105 mm gives 413.4, so column 413.
        const int x = static_cast<int>(xMm * 100 / 25.4), y = static_cast<int>(yMm * 100 / 25.4);
        return straight.Pixels[static_cast<std::size_t>(y * straight.Width + x)];
    };
    const TCalibrationMarker& first = kCalibrationMarkers[0];
    // The marker's black ring, one module in from its corner, and the white ring outside it.
    const double module = kMarkerModulePixels * 25.4 / 600;
    // Marker positions are in the page's pixels, 600 of them to 25.4 mm.
    const double left = first.X * 25.4 / 600, top = first.Y * 25.4 / 600;
    // Half modules aim at a module's middle: 1.5 is the second column, 4.5 the fifth row. The gap
    // between the limits 100 and 160 leaves room for greys mixed by resampling.
    EXPECT_LT(at(left + 1.5 * module, top + 4.5 * module), 100);
    EXPECT_GT(at(left + 0.3 * module, top + 4.5 * module), 160);
    // Midway across and 7 mm above the bottom edge: paper must be here, since the dark surface, at
    // 45, would stay under the limit.
    EXPECT_GT(at(105, 290), 160);
}

} // namespace
