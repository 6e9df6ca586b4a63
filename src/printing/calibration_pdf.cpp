/*
 * Draws the calibration sheet in black into a page image in memory, then paints that image onto a
 * PDF printer. The printer must be fully set up before the painter begins on it.
 */
#include "calibration_pdf.h"

#include "alignment/calibration_sheet.h"
#include "page_image.h"
#include "page_painter.h"
#include "platform/qt_conversions.h"
#include "texts/messages.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <stdexcept>

void WriteCalibrationSheetPdf(const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(static_cast<int>(kPageImageDpi));
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    // The painter's origin is then the sheet's corner.
    printer.setFullPage(true);
    const TPageLayout sheet = BuildCalibrationSheet();
    TPageImage image;
    // A new TPageImage holds unset memory, and drawing covers just the items, so the white must
    // come first.
    image.FillWhite();
    DrawLayout(image, sheet, Qt::black);
    QPainter painter;
    if (!painter.begin(&printer)) {
        // The message has a place for a reason, but QPainter gives none; trimmed() drops the blank
        // left at the end.
        throw std::runtime_error(
            ToQString(FormatText(messages::CannotCreateFile, {ToU16(path), u""}))
                .trimmed()
                .toStdString());
    }
    PaintPageImage(painter, image, sheet,
                   PageTransform({}, printer.resolution(), printer.resolution()));
    painter.end();
}
