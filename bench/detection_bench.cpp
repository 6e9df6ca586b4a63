// Finding the calibration sheet and its markers in a 300 dpi A4 scan, against its bar of half a
// second: the sheet drawn by the program, scaled down as a scanner would see it.
#include "alignment/calibration_sheet.h"
#include "median.h"
#include "platform/picture_file.h"
#include "printing/page_image.h"
#include "sheet_detection/calibration_sheet_reader.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char* argv[]) {
    const QGuiApplication application(argc, argv);
    constexpr int kRounds = 9;
    constexpr double kBarSeconds = 0.5;
    TPageImage page;
    page.FillWhite();
    DrawLayout(page, BuildCalibrationSheet(), Qt::black);
    // A4 at 300 dpi, the sheet against the scanner's corner.
    QImage scan = page.Region(QRect(0, 0, 4961, 7016))
                      .scaled(2480, 3508, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scan.setDotsPerMeterX(11811);
    scan.setDotsPerMeterY(11811);
    const TGreyPicture picture = GreyPicture(scan);
    TPagePlacement placement;
    const double seconds = TimeMedian(
        kRounds, [&picture, &placement] { placement = MeasureCalibrationSheet(picture); });
    std::printf("median of %d rounds, a 300 dpi A4 scan of %d x %d\n", kRounds, picture.Width,
                picture.Height);
    std::printf("sheet and markers found, placement fitted %6.3f s  (bar %.2f s) %s\n", seconds,
                kBarSeconds, seconds <= kBarSeconds ? "ok" : "OVER THE BAR");
    std::printf("measured corner %.3f, %.3f mm, scales %.4f, %.4f %%\n", placement.CornerXMm,
                placement.CornerYMm, placement.ScaleXPercent, placement.ScaleYPercent);
    return seconds <= kBarSeconds ? 0 : 1;
}
