#include "page_preview.h"

#include "platform/printer_paper.h"
#include "platform/printer_resolution.h"
#include "platform/qt_conversions.h"
#include "printing/page_font.h"
#include "printing/page_image.h"
#include "printing/page_painter.h"

#include <QDialogButtonBox>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

TPagePreview::TPagePreview(QWidget* parent, const QString& title, const QString& printCaption,
                           const QString& closeCaption, const QPrinter& printer,
                           const TPageLayout& layout, const TPrinterAlignment& alignment)
    : QDialog(parent), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      layout_(layout), image_(std::make_unique<TPageImage>()) {
    setWindowTitle(title);
    // A printer of the preview's own, set up as the chosen one will print.
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        printer_->setPrinterName(printer.printerName());
    } else {
        printer_->setOutputFormat(printer.outputFormat());
    }
    printer_->setPageLayout(printer.pageLayout());
    printer_->setResolution(PrinterOwnResolution(*printer_));
    UseA4Sheet(*printer_);
    transform_ = PrinterPageTransform(*printer_, alignment);
    pastEdge_ = TextsPastPrintableArea(layout_, transform_, PrintableArea(*printer_));
    image_->FillWhite();
    DrawLayout(*image_, layout_, Qt::black);

    auto* column = new QVBoxLayout(this);
    View = new QPrintPreviewWidget(printer_.get(), this);
    View->setMinimumSize(640, 720);
    column->addWidget(View);
    auto* buttons = new QDialogButtonBox(this);
    Print = buttons->addButton(printCaption, QDialogButtonBox::AcceptRole);
    Close = buttons->addButton(closeCaption, QDialogButtonBox::RejectRole);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(View, &QPrintPreviewWidget::paintRequested, this, &TPagePreview::Paint);
}

TPagePreview::~TPagePreview() = default;

QPageLayout TPagePreview::PageLayout() const {
    return printer_->pageLayout();
}

void TPagePreview::Paint(QPrinter* printer) {
    QPainter painter(printer);
    const int dpi = printer->resolution();
    const QRect sheet = printer->pageLayout().fullRectPixels(dpi);
    const QRect printable = printer->pageLayout().paintRectPixels(dpi);
    // The painter's origin is the printable area's corner.
    painter.setPen(QPen(Qt::gray, 0, Qt::DashLine));
    painter.drawRect(sheet.translated(-printable.topLeft()).adjusted(0, 0, -1, -1));
    painter.setPen(QPen(Qt::blue, 0, Qt::DotLine));
    painter.drawRect(QRect(QPoint(0, 0), printable.size()).adjusted(0, 0, -1, -1));
    PaintPageImage(painter, *image_, layout_, transform_);
    painter.setPen(QPen(Qt::red, dpi / 100.0));
    for (const std::size_t i : pastEdge_) {
        const TPageItem& item = layout_.Items[i];
        const int width = PageFont().Advance(ToQString(std::get<std::u16string>(item.Content)));
        painter.drawRect(QRectF(
            QPointF(transform_.X(item.X), transform_.Y(item.Y)),
            QPointF(transform_.X(item.X + width), transform_.Y(item.Y + TPageFont::kCellHeight))));
    }
}
