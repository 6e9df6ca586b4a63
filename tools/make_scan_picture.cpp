// Draws the README's picture of aligning from a photo: the printed calibration sheet lying on a
// dark desk, photographed from an angle, as the program is given it.
//   build/make_scan_picture docs/calibration-photo.png [WIDTH]
#include "alignment/calibration_sheet.h"
#include "printing/page_image.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <cstdlib>

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    if (argc < 2 || argc > 3) {
        qCritical("usage: make_scan_picture OUTPUT.png [WIDTH]");
        return 2;
    }
    const int width = argc == 3 ? std::atoi(argv[2]) : 620;
    TPageImage page;
    page.FillWhite();
    DrawLayout(page, BuildCalibrationSheet(), Qt::black);
    // The A4 sheet at 150 dpi, printed 3 mm right and 2 mm down of the sheet's corner.
    const QImage printed = page.Region(QRect(0, 0, 4961, kPageHeight))
                               .scaledToWidth(1240, Qt::SmoothTransformation);
    QImage sheet(1240, 1754, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter(&sheet).drawImage(QPoint(18, 12), printed);
    QImage photo(1500, 2000, QImage::Format_RGB32);
    photo.fill(QColor(52, 46, 40));
    QTransform perspective;
    QTransform::quadToQuad(QPolygonF({{0, 0}, {1240, 0}, {1240, 1754}, {0, 1754}}),
                           QPolygonF({{230, 160}, {1290, 210}, {1400, 1850}, {110, 1800}}),
                           perspective);
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(perspective);
    painter.drawImage(QPoint(0, 0), sheet);
    painter.end();
    return photo.scaledToWidth(width, Qt::SmoothTransformation)
                   .save(QString::fromLocal8Bit(argv[1]))
               ? 0
               : 1;
}
