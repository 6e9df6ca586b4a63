/*
 * Puts a finished page image on a printer through a transform from page pixels to device pixels.
 * The layout passed along with the image supplies what the pixels alone don't tell: where ink can
 * be, which bounds the regions sent, and whether a stored picture is on the page, which decides
 * lossless rendering. TextsPastPrintableArea measures against the same kind of transform, so its
 * answer holds only for the transform the page is painted with.
 */
#include "page_painter.h"

#include "ink_regions.h"
#include "page_font.h"
#include "page_image.h"
#include "platform/qt_conversions.h"

#include <QPainter>
#include <QPrinter>
#include <QTransform>

#include <algorithm>

TPageTransform PrinterPageTransform(const QPrinter& printer, const TPrinterAlignment& alignment) {
    return PageTransform(alignment, printer.resolution(), printer.resolution());
}

QSizeF PrintableArea(const QPrinter& printer) {
    return printer.pageLayout().paintRectPixels(printer.resolution()).size();
}

bool PrintsLossless(const TPageLayout& layout) {
    return std::none_of(layout.Items.begin(), layout.Items.end(), [](const TPageItem& item) {
        return std::holds_alternative<TStoredPicture>(item.Content);
    });
}

void PaintPageImage(QPainter& painter, const TPageImage& image, const TPageLayout& layout,
                    const TPageTransform& transform) {
    // Paired with restore() below, so the caller's painter gets its own transform and render hint
    // back.
    painter.save();
    // On whatever the painter already does: a preview may draw the sheet smaller.
    painter.setTransform(
        QTransform(transform.ScaleX, 0, 0, transform.ScaleY, transform.OffsetX, transform.OffsetY),
        true);
    painter.setRenderHint(QPainter::LosslessImageRendering, PrintsLossless(layout));
    for (const QRect& region : InkRegions(image, DrawnAreas(layout))) {
        painter.drawImage(region.topLeft(), image.Region(region));
    }
    painter.restore();
}

std::vector<std::size_t> TextsPastPrintableArea(const TPageLayout& layout,
                                                const TPageTransform& transform,
                                                const QSizeF& printable) {
    std::vector<std::size_t> past;
    for (std::size_t i = 0; i < layout.Items.size(); ++i) {
        const TPageItem& item = layout.Items[i];
        const auto* text = std::get_if<std::u16string>(&item.Content);
        // Skipped items still count in i, so the results index layout.Items itself: a picture at 0
        // and an overrunning text at 1 give {1}.
        if (text == nullptr || text->empty()) {
            continue;
        }
        const TTextExtent extent{item.X, item.Y, PageFont().Advance(ToQString(*text)),
                                 TPageFont::kCellHeight};
        if (RunsPastPrintableArea(extent, transform, printable.width(), printable.height())) {
            past.push_back(i);
        }
    }
    return past;
}
