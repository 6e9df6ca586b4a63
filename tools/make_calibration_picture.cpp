// Draws the calibration sheet for the README, an A4 sheet scaled down to WIDTH pixels:
//   build/make_calibration_picture docs/calibration-sheet.png [WIDTH]
#include "alignment/calibration_sheet.h"
#include "printing/page_image.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    if (argc < 2 || argc > 3) {
        qCritical("usage: make_calibration_picture OUTPUT.png [WIDTH]");
        return 2;
    }
    const int width = argc == 3 ? std::atoi(argv[2]) : 620;
    TPageImage page;
    page.FillWhite();
    DrawLayout(page, BuildCalibrationSheet(), Qt::black);
    // The A4 sheet: 210 x 297 mm at 600 pixels per inch.
    const QImage sheet = page.Region(QRect(0, 0, 4961, kPageHeight));
    const QImage small = sheet.scaledToWidth(width, Qt::SmoothTransformation);
    return small.convertToFormat(QImage::Format_Grayscale8).save(QString::fromLocal8Bit(argv[1]))
               ? 0
               : 1;
}
