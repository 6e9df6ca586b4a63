#include "alignment/calibration_markers.h"
#include "alignment/calibration_sheet.h"
#include "alignment_measure/alignment_from_placement.h"
#include "alignment_measure/measurement_refusal.h"
#include "alignment_measure/measurement_report.h"
#include "alignment_measure/page_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr double kMmPerPixel = 25.4 / 600;

// Where each marker lands when the page's corner goes to (x, y) mm, stretched by the scales.
std::vector<TMarkerSighting> Sightings(const TPagePlacement& truth) {
    std::vector<TMarkerSighting> sightings;
    for (const TCalibrationMarker& m : kCalibrationMarkers) {
        sightings.push_back(
            {m.Id,
             truth.CornerXMm + (1 + truth.ScaleXPercent / 100) * MarkerCentreX(m) * kMmPerPixel,
             truth.CornerYMm + (1 + truth.ScaleYPercent / 100) * MarkerCentreY(m) * kMmPerPixel});
    }
    return sightings;
}

TRefusalReason RefusalOf(const std::vector<TMarkerSighting>& sightings) {
    try {
        FitPagePlacement(sightings);
    } catch (const TMeasurementRefused& e) {
        return e.Reason;
    }
    ADD_FAILURE() << "measured";
    return TRefusalReason::UnreadablePicture;
}

TEST(FitPagePlacement, FindsTheCornerAndScalesFromAnyThreeMarkersOrMore) {
    const TPagePlacement truths[] = {
        {0, 0, 0, 0, {}},
        {20, -20, 3, -3, {}},
        {-20, 20, -3, 3, {}},
        {4.37, 2.1, 0.42, -1.2, {}},
        {-7.5, 13, -2.25, 0.05, {}},
    };
    // Every marker, each one left out, and two left out.
    const std::vector<std::vector<int>> kept = {
        {0, 1, 2, 3, 4}, {1, 2, 3, 4}, {0, 2, 3, 4}, {0, 1, 3, 4}, {0, 1, 2, 4},
        {0, 1, 2, 3},    {0, 1, 2},    {1, 3, 4},    {0, 3, 4},
    };
    for (const TPagePlacement& truth : truths) {
        const std::vector<TMarkerSighting> all = Sightings(truth);
        for (const std::vector<int>& ids : kept) {
            std::vector<TMarkerSighting> some;
            for (const int id : ids) {
                some.push_back(all.at(static_cast<std::size_t>(id)));
            }
            const std::string name = std::to_string(truth.CornerXMm) + " with " +
                                     std::to_string(ids.size()) + " markers from " +
                                     std::to_string(ids.front());
            const TPagePlacement measured = FitPagePlacement(some);
            EXPECT_NEAR(measured.CornerXMm, truth.CornerXMm, 1e-9) << name;
            EXPECT_NEAR(measured.CornerYMm, truth.CornerYMm, 1e-9) << name;
            EXPECT_NEAR(measured.ScaleXPercent, truth.ScaleXPercent, 1e-9) << name;
            EXPECT_NEAR(measured.ScaleYPercent, truth.ScaleYPercent, 1e-9) << name;
            ASSERT_EQ(measured.Residuals.size(), ids.size()) << name;
            for (std::size_t i = 0; i < ids.size(); ++i) {
                EXPECT_EQ(measured.Residuals[i].Id, ids[i]) << name;
                EXPECT_NEAR(measured.Residuals[i].Mm, 0, 1e-9) << name;
            }
        }
    }
}

TEST(FitPagePlacement, GivesEachMarkersResidualAndRefusesThoseThatDisagree) {
    std::vector<TMarkerSighting> sightings = Sightings({3, 4, 1, -1, {}});
    // 0.3 mm off along one axis: within what is trusted, and it shows as the largest residual.
    sightings[4].XMm += 0.3;
    const TPagePlacement measured = FitPagePlacement(sightings);
    const auto worst = std::max_element(
        measured.Residuals.begin(), measured.Residuals.end(),
        [](const TMarkerResidual& a, const TMarkerResidual& b) { return a.Mm < b.Mm; });
    EXPECT_EQ(worst->Id, 4);
    EXPECT_GT(worst->Mm, 0.2);
    EXPECT_LT(worst->Mm, kMaxResidualMm);

    sightings[4].XMm += 0.5;
    try {
        FitPagePlacement(sightings);
        ADD_FAILURE() << "a marker 0.8 mm out was trusted";
    } catch (const TMeasurementRefused& e) {
        EXPECT_EQ(e.Reason, TRefusalReason::ResidualTooLarge);
        EXPECT_GT(e.Figure, kMaxResidualMm);
    }
}

// The sightings turned clockwise by `degrees` about the sheet's corner.
std::vector<TMarkerSighting> Turned(std::vector<TMarkerSighting> sightings, double degrees) {
    const double turn = degrees * std::numbers::pi / 180;
    for (TMarkerSighting& s : sightings) {
        const double x = s.XMm, y = s.YMm;
        s.XMm = x * std::cos(turn) - y * std::sin(turn);
        s.YMm = x * std::sin(turn) + y * std::cos(turn);
    }
    return sightings;
}

// What no printer does is refused for what it is: a page printed mirrored or upside down (the
// sheet taken the wrong way round), scales no printer makes, and a page turned on the sheet past
// what the picture's kind allows; a page turned a little is measured, and its turn told.
TEST(FitPagePlacement, RefusesScalesAndTurnsNoPrinterMakes) {
    const std::vector<TMarkerSighting> upright = Sightings({2, 3, 0.5, -0.5, {}});
    std::vector<TMarkerSighting> mirrored = upright;
    for (TMarkerSighting& s : mirrored) {
        s.XMm = kSheetWidthMm - s.XMm;
    }
    const struct {
        const char* Name;
        std::vector<TMarkerSighting> Sightings;
        std::optional<double> MostTurn;
        TRefusalReason Reason;
        double Figure;
    } cases[] = {
        {"mirrored", mirrored, std::nullopt, TRefusalReason::ScaleImplausible, -200.5},
        {"upside down", Turned(upright, 180), std::nullopt, TRefusalReason::ScaleImplausible,
         -200.5},
        {"40 % larger down", Sightings({2, 3, 0.5, 40, {}}), std::nullopt,
         TRefusalReason::ScaleImplausible, 40},
        {"11 % smaller across", Sightings({2, 3, -11, 0, {}}), std::nullopt,
         TRefusalReason::ScaleImplausible, -11},
        {"turned 0.1° on a scan", Turned(upright, 0.1), 0.04, TRefusalReason::SheetSkewed, 0.1},
        {"turned 3° the other way", Turned(upright, -3), 0.04, TRefusalReason::SheetSkewed, -3},
    };
    for (const auto& c : cases) {
        try {
            FitPagePlacement(c.Sightings, c.MostTurn);
            ADD_FAILURE() << c.Name << ": measured";
        } catch (const TMeasurementRefused& e) {
            EXPECT_EQ(e.Reason, c.Reason) << c.Name;
            EXPECT_NEAR(e.Figure, c.Figure, 0.01) << c.Name;
        }
    }
    const TPagePlacement slightly = FitPagePlacement(Turned(upright, 0.03), 0.04);
    EXPECT_NEAR(slightly.TurnDegrees, 0.03, 0.001);
    EXPECT_NEAR(FitPagePlacement(upright).TurnDegrees, 0, 1e-9);
}

TEST(FitPagePlacement, RefusesFewerThanThreeDistinctMarkersOfTheSheet) {
    const std::vector<TMarkerSighting> all = Sightings({1, 1, 0, 0, {}});
    const struct {
        const char* Name;
        std::vector<TMarkerSighting> Sightings;
    } cases[] = {
        {"none", {}},
        {"two", {all[0], all[3]}},
        // Markers of the family that are not on the sheet.
        {"two and strangers", {all[0], all[3], {7, 50, 50}, {25, 100, 100}}},
        // A marker seen twice cannot say which is the right one.
        {"two and one twice", {all[0], all[3], all[4], {4, 120, 140}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RefusalOf(c.Sightings), TRefusalReason::MarkersNotFound) << c.Name;
    }
}

// A printer that puts device millimetre d at Corner + (1 + Factor) × d on the paper, whatever the
// alignment: printing the sheet with one alignment, measuring it, then printing with the alignment
// worked out, the page's corner falls on the form origin at true size.
TEST(AlignmentFromPlacement, PutsThePageOnTheFormOriginAtTrueSize) {
    const struct {
        double CornerX, CornerY, FactorX, FactorY;
        TPrinterAlignment PrintedWith;
        TFormOrigin Origin;
    } printers[] = {
        {0, 0, 0, 0, {}, {0, 0}},
        {3.5, -2, 0.01, -0.005, {}, {1.2, 0.8}},
        {-4, 6, -0.02, 0.015, {2, -1, 1.5, -0.5}, {0, 3}},
        {10, 10, 0.025, 0.025, {-5, -5, -1, -1}, {-2.5, 4}},
    };
    for (const auto& p : printers) {
        const auto land = [&p](const TPrinterAlignment& a) {
            return TPagePlacement{
                p.CornerX + (1 + p.FactorX) * a.OffsetXMm,
                p.CornerY + (1 + p.FactorY) * a.OffsetYMm,
                ((1 + p.FactorX) * (1 + a.ScaleXPercent / 100) - 1) * 100,
                ((1 + p.FactorY) * (1 + a.ScaleYPercent / 100) - 1) * 100,
                {},
            };
        };
        const TPrinterAlignment aligned =
            AlignmentFromPlacement(land(p.PrintedWith), p.PrintedWith, p.Origin);
        const TPagePlacement after = land(aligned);
        EXPECT_NEAR(after.CornerXMm, p.Origin.XMm, 1e-9) << p.CornerX;
        EXPECT_NEAR(after.CornerYMm, p.Origin.YMm, 1e-9) << p.CornerX;
        EXPECT_NEAR(after.ScaleXPercent, 0, 1e-9) << p.CornerX;
        EXPECT_NEAR(after.ScaleYPercent, 0, 1e-9) << p.CornerX;
    }
}

TEST(AlignmentFromPlacement, RefusesWhatTheAlignmentCannotCorrect) {
    const struct {
        TPagePlacement Measured;
        TFormOrigin Origin;
    } cases[] = {
        {{-15, 0, 0, 0, {}}, {6, 0}},
        {{0, 21, 0, 0, {}}, {0, 0}},
        {{0, 0, 3.5, 0, {}}, {0, 0}},
        {{0, 0, 0, -3.2, {}}, {0, 0}},
    };
    for (const auto& c : cases) {
        try {
            AlignmentFromPlacement(c.Measured, {}, c.Origin);
            ADD_FAILURE() << c.Measured.CornerXMm << " " << c.Measured.ScaleXPercent;
        } catch (const TMeasurementRefused& e) {
            EXPECT_EQ(e.Reason, TRefusalReason::BeyondAlignment);
        }
    }
}

TEST(FormOrigin, IsStoredWithAPointAndReadsBackOrNotAtAll) {
    const TFormOrigin origin{4.35, -12.1};
    EXPECT_EQ(FormOriginText(origin), "4.35;-12.10");
    const std::optional<TFormOrigin> back = ParseFormOrigin(FormOriginText(origin));
    ASSERT_TRUE(back.has_value());
    EXPECT_DOUBLE_EQ(back->XMm, 4.35);
    EXPECT_DOUBLE_EQ(back->YMm, -12.1);
    for (const char* text : {"", "4.35", "4,35;1", "a;1", "1;", "1;2;3", "101;0", "0;-100.5"}) {
        EXPECT_FALSE(ParseFormOrigin(text).has_value()) << text;
    }
}

// The markers stay whole on the A4 sheet with the page moved 20 mm and stretched 3 % either way,
// and nothing else of the sheet is drawn over them.
TEST(CalibrationMarkers, StayOnTheSheetClearOfTheBoxesCrosshairsAndRulers) {
    const double mm = kMmPerPixel;
    for (const TCalibrationMarker& m : kCalibrationMarkers) {
        for (const double factor : {0.97, 1.03}) {
            for (const double offset : {-20.0, 20.0}) {
                EXPECT_GE(offset + factor * m.X * mm, 0) << m.Id;
                EXPECT_GE(offset + factor * m.Y * mm, 0) << m.Id;
                EXPECT_LE(offset + factor * (m.X + kMarkerPixels) * mm, kSheetWidthMm) << m.Id;
                EXPECT_LE(offset + factor * (m.Y + kMarkerPixels) * mm, kSheetHeightMm) << m.Id;
            }
        }
    }
    const TPageLayout sheet = BuildCalibrationSheet();
    int markerBars = 0;
    for (const TPageItem& item : sheet.Items) {
        // A text's cell is about 100 pixels high and at most 300 wide here.
        const int width = std::holds_alternative<TPageBar>(item.Content)
                              ? std::get<TPageBar>(item.Content).Width
                              : 300;
        const int height = std::holds_alternative<TPageBar>(item.Content)
                               ? std::get<TPageBar>(item.Content).Height
                               : 100;
        for (const TCalibrationMarker& m : kCalibrationMarkers) {
            const bool inside = item.X >= m.X && item.Y >= m.Y &&
                                item.X + width <= m.X + kMarkerPixels &&
                                item.Y + height <= m.Y + kMarkerPixels;
            const bool apart = item.X + width <= m.X || item.Y + height <= m.Y ||
                               item.X >= m.X + kMarkerPixels || item.Y >= m.Y + kMarkerPixels;
            EXPECT_TRUE(inside || apart) << "item at " << item.X << "," << item.Y;
            markerBars += inside ? 1 : 0;
        }
    }
    EXPECT_GE(markerBars, 5 * 8);
}

// Each marker is its code: the white outer ring, the black ring, and a white module for each set
// bit of its code word.
TEST(CalibrationMarkers, DrawTheirCodeWordsBitForBit) {
    for (const TCalibrationMarker& m : kCalibrationMarkers) {
        std::uint64_t read = 0;
        for (std::size_t bit = 0; bit < kTag36h11BitX.size(); ++bit) {
            const bool white =
                !MarkerModuleIsBlack(m.Id, kTag36h11BitX[bit] + 1, kTag36h11BitY[bit] + 1);
            read = read << 1 | (white ? 1 : 0);
        }
        EXPECT_EQ(read, kTag36h11Codes.at(static_cast<std::size_t>(m.Id))) << m.Id;
        for (int i = 0; i < kMarkerModules; ++i) {
            EXPECT_FALSE(MarkerModuleIsBlack(m.Id, i, 0));
            EXPECT_FALSE(MarkerModuleIsBlack(m.Id, 0, i));
            EXPECT_FALSE(MarkerModuleIsBlack(m.Id, i, kMarkerModules - 1));
            if (i > 0 && i < kMarkerModules - 1) {
                EXPECT_TRUE(MarkerModuleIsBlack(m.Id, i, 1));
                EXPECT_TRUE(MarkerModuleIsBlack(m.Id, kMarkerModules - 2, i));
            }
        }
    }
}

// Scripts read it whatever the desktop's regional settings: the test runs again under the
// Russian and Uzbek locales.
TEST(MeasurementReport, PrintsOneFigureALineWithItsName) {
    const TPagePlacement placement{1.25, -0.5, 0.0125, -2, {{0, 0.031}, {3, 0.0004}}};
    EXPECT_EQ(MeasurementReport(placement), "corner_right_mm=1.250\n"
                                            "corner_down_mm=-0.500\n"
                                            "scale_across_percent=0.013\n"
                                            "scale_down_percent=-2.000\n"
                                            "residual_marker_0_mm=0.031\n"
                                            "residual_marker_3_mm=0.000\n");
    // What shows as nought shows without a sign.
    const TPagePlacement nought{-0.0004, -0.00049, -0.0001, 0, {{1, 0}}};
    EXPECT_EQ(MeasurementReport(nought), "corner_right_mm=0.000\n"
                                         "corner_down_mm=0.000\n"
                                         "scale_across_percent=0.000\n"
                                         "scale_down_percent=0.000\n"
                                         "residual_marker_1_mm=0.000\n");
}

} // namespace
