/*
 * Makes test pictures whose truth is known, in three steps that each return a new picture: the
 * page drawn in greys, that page printed on a white sheet, and the sheet as a scanner or a camera
 * takes it. Positions go through matrices from source to result, with pixel centres at whole
 * coordinates, which is why halves are added and taken away. TakePicture settles the geometry
 * first, then light, blur and noise, and rounds back to bytes last.
 */
#include "synthetic_pictures.h"

#include "alignment/printer_alignment.h"
#include "alignment_measure/page_placement.h"
#include "printing/page_image.h"
#include "sheet_detection/picture_mat.h"

#include <QImage>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kMmPerInch = 25.4;
// Page and sheet must share a resolution: PrintedSheet's map carries no ratio between the two.
constexpr double kSheetDpi = kPageImageDpi;

TGreyPicture Blank(int width, int height, double dpi) {
    TGreyPicture picture;
    picture.Width = width;
    picture.Height = height;
    picture.DotsPerInch = dpi;
    picture.Pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 255);
    return picture;
}

// A view of the picture's own pixels, which it must not outlive. An OpenCV result lands in the
// picture only when size and type match; otherwise OpenCV allocates elsewhere and the picture
// stays as it was.
cv::Mat Mat(TGreyPicture& picture) {
    return {picture.Height, picture.Width, CV_8UC1, picture.Pixels.data()};
}

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

} // namespace

TGreyPicture DrawnPage(const TPageLayout& layout) {
    TPageImage image;
    image.FillWhite();
    DrawLayout(image, layout, Qt::black);
    const QImage grey = image.Region(QRect(0, 0, kPageWidth, kPageHeight))
                            .convertToFormat(QImage::Format_Grayscale8);
    TGreyPicture page = Blank(kPageWidth, kPageHeight, kPageImageDpi);
    // Row by row, because QImage pads its lines to a multiple of four bytes while Pixels has no
    // padding.
    for (int y = 0; y < kPageHeight; ++y) {
        std::copy_n(grey.constScanLine(y), kPageWidth,
                    page.Pixels.begin() + std::ptrdiff_t{y} * kPageWidth);
    }
    return page;
}

TGreyPicture PrintedSheet(const TGreyPicture& page, const TPrintedAt& printedAt) {
    const cv::Mat pageMat = PictureMat(page);
    const int width = static_cast<int>(std::lround(kSheetWidthMm / kMmPerInch * kSheetDpi));
    const int height = static_cast<int>(std::lround(kSheetHeightMm / kMmPerInch * kSheetDpi));
    TGreyPicture sheet = Blank(width, height, kSheetDpi);
    // Page and sheet are both 600 dpi, pixel centres at whole coordinates: the page's pixel i
    // goes to corner + (1 + scale) × (i + 1/2) - 1/2.
    const double factorX = 1 + printedAt.ScaleXPercent / 100;
    const double factorY = 1 + printedAt.ScaleYPercent / 100;
    const double pixelsPerMm = kSheetDpi / kMmPerInch;
    // With a corner of 20 mm and a scale of 3 %, the page's pixel 0 lands at 472.44 + 0.515 - 0.5
    // = 472.46. Without the halves a stretch would shift the page by part of a pixel.
    const cv::Mat pageToSheet = (cv::Mat_<double>(2, 3) << factorX, 0,
                                 printedAt.CornerXMm * pixelsPerMm + 0.5 * factorX - 0.5, 0,
                                 factorY, printedAt.CornerYMm * pixelsPerMm + 0.5 * factorY - 0.5);
    cv::warpAffine(pageMat, Mat(sheet), pageToSheet, cv::Size(width, height), cv::INTER_LINEAR,
                   cv::BORDER_CONSTANT, cv::Scalar(255));
    if (printedAt.InkToTheEdge) {
        cv::Mat ink = Mat(sheet);
        const auto mm = [pixelsPerMm](double v) {
            return static_cast<int>(std::lround(v * pixelsPerMm));
        };
        // A tick every 10 mm, 6 mm long, along every edge; a bar 3 mm deep from each corner to
        // 20 mm of it along the top and bottom edges.
        for (double at = 5; at < kSheetHeightMm; at += 10) {
            // Ticks begin at the very first column and end at the last, so no white margin is left
            // between the ink and the paper's edge.
            cv::rectangle(ink, cv::Rect(0, mm(at), mm(6), mm(0.4)), cv::Scalar(0), cv::FILLED);
            cv::rectangle(ink, cv::Rect(width - mm(6), mm(at), mm(6), mm(0.4)), cv::Scalar(0),
                          cv::FILLED);
        }
        for (double at = 5; at < kSheetWidthMm; at += 10) {
            cv::rectangle(ink, cv::Rect(mm(at), 0, mm(0.4), mm(6)), cv::Scalar(0), cv::FILLED);
            cv::rectangle(ink, cv::Rect(mm(at), height - mm(6), mm(0.4), mm(6)), cv::Scalar(0),
                          cv::FILLED);
        }
        for (const int y : {0, height - mm(3)}) {
            cv::rectangle(ink, cv::Rect(0, y, mm(20), mm(3)), cv::Scalar(0), cv::FILLED);
            cv::rectangle(ink, cv::Rect(width - mm(20), y, mm(20), mm(3)), cv::Scalar(0),
                          cv::FILLED);
        }
    }
    if (printedAt.DogEarMm > 0) {
        // The fold comes after the ink and so covers it. A fold of 8 mm gives a triangle with legs
        // of 189 pixels.
        const int ear = static_cast<int>(std::lround(printedAt.DogEarMm * pixelsPerMm));
        const std::vector<cv::Point> folded{{width - ear, 0}, {width, 0}, {width, ear}};
        // The surface's grey as a photo shows it; the warp keeps it.
        cv::fillConvexPoly(Mat(sheet), folded, cv::Scalar(45));
    }
    return sheet;
}

TGreyPicture TakePicture(const TGreyPicture& sheet, const TTaking& taking) {
    cv::Mat picture;
    const double sheetPixelsPerMm = sheet.DotsPerInch / kMmPerInch;
    if (!taking.Photo) {
        // A letter-wide scanner bed, its lid white; a sheet askew, on a larger one that holds it.
        const double scale = taking.Dpi / sheet.DotsPerInch;
        const bool askewBed = taking.SkewDegrees != 0;
        // A sheet on its side, on a scanner as wide as the sheet is high.
        const bool sideways = taking.TurnDegrees == 90 || taking.TurnDegrees == 270;
        // Sideways is asked first: the 297 mm side then lies across, and needs the 300 mm bed.
        const double bedWidth = sideways ? 300 : askewBed ? 240 : 216;
        const double bedHeight = sideways ? 216 : askewBed ? 320 : kSheetHeightMm;
        const int width = static_cast<int>(std::lround(bedWidth / kMmPerInch * taking.Dpi));
        const int height = static_cast<int>(std::lround(bedHeight / kMmPerInch * taking.Dpi));
        // Sheet pixel → mm on the sheet → turned on the glass → the scan's pixel.
        const double sheetMm = 1 / sheetPixelsPerMm, scanPixels = taking.Dpi / kMmPerInch;
        // Pixel i has its centre i + 1/2 pixels from the sheet's edge; mmToScan takes the half off
        // again. From 600 to 300 dpi, sheet pixels 0 and 1 land at -0.25 and 0.25, either side of
        // scan pixel 0.
        const cv::Matx33d sheetToMm(sheetMm, 0, 0.5 * sheetMm, 0, sheetMm, 0.5 * sheetMm, 0, 0, 1);
        // The sheet turned clockwise against the glass's corner.
        cv::Matx33d upsideDown = cv::Matx33d::eye();
        // Each turn carries a shift that brings the sheet back to positive coordinates. At 90° the
        // point (x, y) goes to (297 - y, x), so the sheet's top faces right. Another angle leaves
        // the sheet upright.
        if (taking.TurnDegrees == 90) {
            upsideDown = cv::Matx33d(0, -1, kSheetHeightMm, 1, 0, 0, 0, 0, 1);
        } else if (taking.TurnDegrees == 180) {
            upsideDown = cv::Matx33d(-1, 0, kSheetWidthMm, 0, -1, kSheetHeightMm, 0, 0, 1);
        } else if (taking.TurnDegrees == 270) {
            upsideDown = cv::Matx33d(0, 1, 0, -1, 0, kSheetWidthMm, 0, 0, 1);
        }
        const double skew = Radians(taking.SkewDegrees);
        // Applied after the turn, so it pivots on the corner that then lies at the glass's. A
        // positive skew swings the lower end left: at 3° by 297 × sin 3° = 15.5 mm, which a gap of
        // 16 mm keeps on the bed.
        const cv::Matx33d askew(std::cos(skew), -std::sin(skew), taking.GapXMm, std::sin(skew),
                                std::cos(skew), taking.GapYMm, 0, 0, 1);
        const cv::Matx33d mmToScan(scanPixels, 0, -0.5, 0, scanPixels, -0.5, 0, 0, 1);
        const cv::Matx33d toScan = mmToScan * askew * upsideDown * sheetToMm;

        const cv::Mat sheetToScan = (cv::Mat_<double>(2, 3) << toScan(0, 0), toScan(0, 1),
                                     toScan(0, 2), toScan(1, 0), toScan(1, 1), toScan(1, 2));
        cv::Mat smooth;
        // Smoothed before shrinking, as linear sampling looks at four neighbours only and would
        // skip fine ink. The sigma is half a scan pixel: at 300 dpi, 0.5 / 0.5 = 1 sheet pixel.
        cv::GaussianBlur(PictureMat(sheet), smooth, cv::Size(), 0.5 / scale);
        cv::warpAffine(smooth, picture, sheetToScan, cv::Size(width, height), cv::INTER_LINEAR,
                       cv::BORDER_CONSTANT, cv::Scalar(taking.LidGrey));
    } else {
        // A camera above the sheet's centre, tilted about the sheet's width, the paper turned on
        // the table; the sheet about 2800 pixels high in a 3000 x 4000 picture.
        const double tilt = Radians(taking.TiltDegrees), turn = Radians(taking.TurnDegrees);
        // Focal length in pixels, distance in mm: with no tilt a millimetre takes 3000 / 340 =
        // 8.82 pixels, so the sheet is about 1853 wide and 2621 high.
        const double focal = 3000, distance = 340;
        const cv::Matx33d camera(focal, 0, 1500, 0, focal, 2000, 0, 0, 1);
        const cv::Matx33d tilted(1, 0, 0, 0, std::cos(tilt), -std::sin(tilt), 0, std::sin(tilt),
                                 std::cos(tilt));
        const cv::Matx33d turned(std::cos(turn), -std::sin(turn), 0, std::sin(turn), std::cos(turn),
                                 0, 0, 0, 1);
        const cv::Matx33d rotation = tilted * turned;
        // Sheet pixel → mm about the sheet's centre → the camera's picture.
        const cv::Matx33d sheetToMm(
            1 / sheetPixelsPerMm, 0, (0.5 / sheetPixelsPerMm) - kSheetWidthMm / 2, 0,
            1 / sheetPixelsPerMm, (0.5 / sheetPixelsPerMm) - kSheetHeightMm / 2, 0, 0, 1);
        // Sheet points have no height, so the rotation's third column drops out and the distance
        // takes its place. The last row is depth: tilted by 20°, the bottom edge is 340 + 148.5 ×
        // sin 20° = 391 mm away and the top 289.
        const cv::Matx33d plane(rotation(0, 0), rotation(0, 1), 0, rotation(1, 0), rotation(1, 1),
                                0, rotation(2, 0), rotation(2, 1), distance);
        const cv::Matx33d sheetToPhoto = camera * plane * sheetToMm;
        cv::Mat smooth;
        cv::GaussianBlur(PictureMat(sheet), smooth, cv::Size(), 1.0);
        cv::warpPerspective(smooth, picture, cv::Mat(sheetToPhoto), cv::Size(3000, 4000),
                            cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(45));
    }
    if (taking.Barrel > 0) {
        cv::Mat fromX(picture.size(), CV_32F), fromY(picture.size(), CV_32F);
        const double cx = picture.cols / 2.0, cy = picture.rows / 2.0;
        const double corner = cx * cx + cy * cy;
        for (int y = 0; y < picture.rows; ++y) {
            for (int x = 0; x < picture.cols; ++x) {
                const double dx = x - cx, dy = y - cy;
                // remap asks where each result pixel comes from, so a factor above 1 reads farther
                // out and draws the picture inwards. At 0.01 a photo's corner, 2500 pixels from
                // the centre, reads from 2525.
                const double out = 1 + taking.Barrel * (dx * dx + dy * dy) / corner;
                fromX.at<float>(y, x) = static_cast<float>(cx + dx * out);
                fromY.at<float>(y, x) = static_cast<float>(cy + dy * out);
            }
        }
        cv::Mat bent;
        cv::remap(picture, bent, fromX, fromY, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                  cv::Scalar(45));
        picture = bent;
    }
    if (taking.CutPixels > 0) {
        // Cut after the bending, which needs the full picture's centre, and before the light,
        // which spreads over what is left.
        picture = picture.colRange(0, picture.cols - taking.CutPixels).clone();
    }
    cv::Mat light(picture.size(), CV_32F);
    for (int y = 0; y < light.rows; ++y) {
        for (int x = 0; x < light.cols; ++x) {
            // The shadow's edge fades in over a twentieth of the picture's height.
            const double shadowed =
                std::clamp((double(y) / light.rows - 2.0 / 3) * 20 + 0.5, 0.0, 1.0);
            // With UnevenLight 0.35 the first factor falls from 1 at the top left to nearly 0.65
            // at the bottom right; a Shadow of 0.6 leaves 0.4 of that where it is full.
            light.at<float>(y, x) = static_cast<float>(
                (1 - taking.UnevenLight * (double(x) / light.cols + double(y) / light.rows) / 2) *
                (1 - taking.Shadow * shadowed));
        }
    }
    cv::Mat lit;
    picture.convertTo(lit, CV_32F);
    lit = lit.mul(light);
    if (taking.BlurPixels > 0) {
        cv::GaussianBlur(lit, lit, cv::Size(), taking.BlurPixels);
    }
    // Noise comes after the blur, which would otherwise smooth it away.
    if (taking.NoiseGreys > 0) {
        cv::Mat noise(lit.size(), CV_32F);
        // Seeded at each call, so a case gets the same noise whatever ran before it.
        cv::setRNGSeed(18);
        cv::randn(noise, 0, taking.NoiseGreys);
        lit += noise;
    }
    TGreyPicture taken = Blank(picture.cols, picture.rows, taking.Photo ? 0 : taking.Dpi);
    // Rounds and clips to 0..255, so noise cannot wrap white paper round to black.
    lit.convertTo(Mat(taken), CV_8U);
    return taken;
}
