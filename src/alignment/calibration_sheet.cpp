/*
 * Builds the calibration sheet as a page layout made of nothing but bars and short texts. Page one
 * is laid out with placeholder texts, and the place of each field gives a box, a number and its
 * labels. The boxes' outer bounds are gathered on the way and then place the two crosshairs, so
 * the fields must be gone through first. Rulers and markers do not depend on the fields. Lines,
 * ticks and marker modules all end up in AddBar.
 */
#include "calibration_sheet.h"

#include "calibration_markers.h"
#include "layout/page_one.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

using namespace std::chrono;

// Under each field's box, in page one's drawing order; a date's three pieces have the date's
// name above the first.
struct TFieldLabel {
    std::u16string_view Below, Above;
};
// Matched to page one's items by position alone, so a field added to or moved in page one needs
// the same change here. The dates' first pieces are entries 9, 12 and 15.
constexpr std::array<TFieldLabel, 17> kFieldLabels{{
    {u"суғуртачи", u""},
    {u"манзил", u""},
    {u"нотариус", u""},
    {u"реквизитлар", u""},
    {u"сумма", u""},
    {u"сумма сўзда", u""},
    {u"мукофот сўзда", u""},
    {u"мукофот", u""},
    {u"йил", u"берилган сана"},
    {u"кун", u""},
    {u"ой", u""},
    {u"йил", u"бошланиш"},
    {u"кун", u""},
    {u"ой", u""},
    {u"йил", u"тугаш"},
    {u"кун", u""},
    {u"ой", u""},
}};

constexpr int kLabelGap = 10;
constexpr int kCrosshairArm = 150;
// A4 at 600 pixels per inch.
constexpr int kSheetWidth = 4960;
// About 23.62, not a whole number, so positions are worked out in double and rounded last.
constexpr double kPixelsPerMm = 600 / 25.4;
constexpr int kTickWidth = 3;

// Built in place: GCC 12 warns of a string left uninitialised when a bar item is moved in.
void AddBar(TPageLayout& sheet, int x, int y, int width, int height) {
    TPageItem& item = sheet.Items.emplace_back();
    item.X = x;
    item.Y = y;
    item.Content.emplace<TPageBar>(TPageBar{width, height});
}

void AddBox(TPageLayout& sheet, int x, int y, int width, int height) {
    // The lines lie inside the given size: in a box 120 high the top one covers rows 0 to 3 and
    // the bottom one rows 116 to 119.
    AddBar(sheet, x, y, width, kCalibrationLine);
    AddBar(sheet, x, y + height - kCalibrationLine, width, kCalibrationLine);
    AddBar(sheet, x, y, kCalibrationLine, height);
    AddBar(sheet, x + width - kCalibrationLine, y, kCalibrationLine, height);
}

void AddCrosshair(TPageLayout& sheet, int x, int y) {
    // Half the line's width is taken off so that the lines are centred on the point: a line of 4
    // covers x - 2 to x + 1.
    AddBar(sheet, x - kCrosshairArm, y - kCalibrationLine / 2, 2 * kCrosshairArm, kCalibrationLine);
    AddBar(sheet, x - kCalibrationLine / 2, y - kCrosshairArm, kCalibrationLine, 2 * kCrosshairArm);
}

std::u16string Digits(int n) {
    std::u16string out;
    for (const char c : std::to_string(n)) {
        out += static_cast<char16_t>(c);
    }
    return out;
}

// A tick every millimetre, longer every 5 and 10, numbered in centimetres.
void AddRuler(TPageLayout& sheet, bool alongTop, int lengthPixels) {
    for (int mm = 1; mm * kPixelsPerMm < lengthPixels; ++mm) {
        // Rounded afresh from the millimetre count, so errors do not add up: 10 mm falls at 236,
        // where ten steps of 24 would reach 240.
        const int at = static_cast<int>(mm * kPixelsPerMm + 0.5);
        // Tens are tested first, as each is a multiple of 5 too.
        const int tick = mm % 10 == 0 ? 110 : mm % 5 == 0 ? 70 : 40;
        if (alongTop) {
            AddBar(sheet, at, 0, kTickWidth, tick);
        } else {
            AddBar(sheet, 0, at, tick, kTickWidth);
        }
        // The numbers begin at 2 cm; the tick at 1 cm stays without one, near the corner where the
        // rulers meet.
        if (mm % 10 == 0 && mm > 10) {
            if (alongTop) {
                sheet.Items.push_back({at + 8, 120, Digits(mm / 10)});
            } else {
                sheet.Items.push_back({120, at + 8, Digits(mm / 10)});
            }
        }
    }
}

// Each row's run of black modules is one bar.
void AddMarker(TPageLayout& sheet, const TCalibrationMarker& marker) {
    for (int row = 0; row < kMarkerModules; ++row) {
        // The loop has no step of its own: a white module moves one column on, a black run jumps
        // to its end.
        for (int column = 0; column < kMarkerModules;) {
            if (!MarkerModuleIsBlack(marker.Id, column, row)) {
                ++column;
                continue;
            }
            // In row 1, columns 1 to 8 are black, so one bar starts 28 pixels in and is 8 × 28 =
            // 224 wide.
            int end = column;
            while (end < kMarkerModules && MarkerModuleIsBlack(marker.Id, end, row)) {
                ++end;
            }
            AddBar(sheet, marker.X + column * kMarkerModulePixels,
                   marker.Y + row * kMarkerModulePixels, (end - column) * kMarkerModulePixels,
                   kMarkerModulePixels);
            column = end;
        }
    }
}

// Any page one will do: only the places of its texts are used.
TPageOneInput SamplePageOne() {
    return {
        .NotaryName = u"",
        .NotaryRequisites = u"",
        .SumDisplay = u"0",
        .PremiumDisplay = u"0",
        .FiguresThousandSeparator = u' ',
        .StartDate = 2000y / January / 1,
        .EndDate = 2000y / January / 1,
        .IssueDate = 2000y / January / 1,
        .InsurerNameLine = u"",
        .InsurerAddressLine = u"",
    };
}

} // namespace

TPageLayout BuildCalibrationSheet() {
    const TPageLayout pageOne = BuildPageOne(SamplePageOne());
    TPageLayout sheet;
    // Starts inside out, so that the first field replaces all four.
    int left = kPageWidth, top = kPageHeight, right = 0, bottom = 0;
    // Stops at the shorter of the two lists, so an item of page one past the last label gets no
    // box.
    for (std::size_t i = 0; i < pageOne.Items.size() && i < kFieldLabels.size(); ++i) {
        const TPageItem& field = pageOne.Items[i];
        // The number's white cell goes first, so that the box's lines stay whole over it.
        sheet.Items.push_back({field.X + 20, field.Y, Digits(static_cast<int>(i) + 1)});
        AddBox(sheet, field.X, field.Y, kCalibrationBoxWidth, kCalibrationBoxHeight);
        sheet.Items.push_back({field.X, field.Y + kCalibrationBoxHeight + kLabelGap,
                               std::u16string(kFieldLabels[i].Below)});
        if (!kFieldLabels[i].Above.empty()) {
            // A field at y = 1000 has this label at 870 and the one below at 1130.
            sheet.Items.push_back({field.X, field.Y - kCalibrationBoxHeight - kLabelGap,
                                   std::u16string(kFieldLabels[i].Above)});
        }
        left = std::min(left, field.X);
        top = std::min(top, field.Y);
        right = std::max(right, field.X + kCalibrationBoxWidth);
        bottom = std::max(bottom, field.Y + kCalibrationBoxHeight);
    }
    // The corners of the rectangle round all the boxes, top left and bottom right; they need not
    // be corners of any one box.
    AddCrosshair(sheet, left, top);
    AddCrosshair(sheet, right, bottom);
    AddRuler(sheet, true, kSheetWidth);
    AddRuler(sheet, false, kPageHeight);
    for (const TCalibrationMarker& marker : kCalibrationMarkers) {
        AddMarker(sheet, marker);
    }
    return sheet;
}
