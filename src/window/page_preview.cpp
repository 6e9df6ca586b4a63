#include "page_preview.h"

#include "platform/printer_paper.h"
#include "platform/printer_resolution.h"
#include "platform/qt_conversions.h"
#include "printing/page_font.h"
#include "printing/page_image.h"
#include "printing/page_painter.h"

#include <QDialogButtonBox>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

TPagePreview::TPagePreview(QWidget* parent, const QString& title, const QString& printCaption,
                           const QString& closeCaption, const QPrinter& printer,
                           const TPageLayout& layout, const TPrinterAlignment& alignment,
                           const QImage& formPicture, const QString& saveFormOriginCaption)
    : QDialog(parent), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      layout_(layout), image_(std::make_unique<TPageImage>()), formPicture_(formPicture) {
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
    auto* buttons = buttons_ = new QDialogButtonBox(this);
    Print = buttons->addButton(printCaption, QDialogButtonBox::AcceptRole);
    Close = buttons->addButton(closeCaption, QDialogButtonBox::RejectRole);
    if (!formPicture_.isNull()) {
        SaveFormOrigin = buttons->addButton(saveFormOriginCaption, QDialogButtonBox::ActionRole);
        connect(SaveFormOrigin, &QPushButton::clicked, this, [this] {
            if (OnSaveFormOrigin) {
                OnSaveFormOrigin(PageCorner());
            }
        });
    }
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(View, &QPrintPreviewWidget::paintRequested, this, &TPagePreview::Paint);
    if (!formPicture_.isNull()) {
        if (auto* view = View->findChild<QGraphicsView*>()) {
            view->viewport()->installEventFilter(this);
        }
    }
}

// Defined here, where QPrinter and TPageImage are complete types, as the owning pointers need in
// order to delete them.
TPagePreview::~TPagePreview() = default;

QPageLayout TPagePreview::PageLayout() const {
    return printer_->pageLayout();
}

// Works on a copy, so transform_ stays that of the unmoved page and repeated calls do not add up.
// Millimetres become printer pixels: a move of 2.54 mm at 600 dpi adds 60.
TPageTransform TPagePreview::MovedTransform() const {
    constexpr double kMmPerInch = 25.4;
    TPageTransform moved = transform_;
    moved.OffsetX += moved_.x() / kMmPerInch * printer_->resolution();
    moved.OffsetY += moved_.y() / kMmPerInch * printer_->resolution();
    return moved;
}

// Offsets count from the corner of the printable area, so its margin is added to give millimetres
// from the sheet's corner. With a 4 mm left margin and an offset of 60 pixels at 600 dpi the
// result is 4 + 2.54 = 6.54 mm.
TFormOrigin TPagePreview::PageCorner() const {
    constexpr double kMmPerInch = 25.4;
    const QRectF printable = printer_->pageLayout().paintRect(QPageLayout::Millimeter);
    const TPageTransform moved = MovedTransform();
    return {printable.left() + moved.OffsetX / printer_->resolution() * kMmPerInch,
            printable.top() + moved.OffsetY / printer_->resolution() * kMmPerInch};
}

void TPagePreview::ShowSeal(const TSealPlacement& placement, const QString& saveCaption) {
    if (formPicture_.isNull()) {
        return;
    }
    seal_ = Kept(placement);
    // A seal's text is of about this length whatever the policy: the sample is as large.
    sealSample_ = SealItems(std::string(667, 'A'), *seal_);
    SaveSealPlace = buttons_->addButton(saveCaption, QDialogButtonBox::ActionRole);
    connect(SaveSealPlace, &QPushButton::clicked, this, [this] {
        if (OnSaveSealPlace && seal_) {
            OnSaveSealPlace(*seal_);
        }
    });
    View->updatePreview();
}

void TPagePreview::keyPressEvent(QKeyEvent* event) {
    if (formPicture_.isNull()) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (seal_ && (event->modifiers() & Qt::ControlModifier) != 0) {
        constexpr double kSealStepMm = 1;
        TSealPlacement moved = *seal_;
        switch (event->key()) {
        case Qt::Key_Left:
            moved.XMm -= kSealStepMm;
            break;
        case Qt::Key_Right:
            moved.XMm += kSealStepMm;
            break;
        case Qt::Key_Up:
            moved.YMm -= kSealStepMm;
            break;
        case Qt::Key_Down:
            moved.YMm += kSealStepMm;
            break;
        default:
            QDialog::keyPressEvent(event);
            return;
        }
        seal_ = Kept(moved);
        sealSample_ = SealItems(std::string(667, 'A'), *seal_);
        View->updatePreview();
        return;
    }
    const QPointF step = event->key() == Qt::Key_Left    ? QPointF(-kFormOriginStepMm, 0)
                         : event->key() == Qt::Key_Right ? QPointF(kFormOriginStepMm, 0)
                         : event->key() == Qt::Key_Up    ? QPointF(0, -kFormOriginStepMm)
                         : event->key() == Qt::Key_Down  ? QPointF(0, kFormOriginStepMm)
                                                         : QPointF();
    if (step.isNull()) {
        QDialog::keyPressEvent(event);
        return;
    }
    moved_ += step;
    View->updatePreview();
}

// Left presses and releases are consumed, so the view does not act on them too; mouse moves count
// only between the two.
bool TPagePreview::eventFilter(QObject* watched, QEvent* event) {
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    if (mouse == nullptr) {
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        dragFrom_ = mouse->position();
        // Each move is measured from the start of the drag and not from the last event, so
        // rounding to steps does not build up.
        movedAtDragStart_ = moved_;
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        dragFrom_.reset();
        return true;
    }
    if (event->type() != QEvent::MouseMove || !dragFrom_) {
        return QDialog::eventFilter(watched, event);
    }
    // The view shows the sheet at its zoom times its true size on this screen; the page keeps
    // to the arrow keys' 0.1 mm steps.
    constexpr double kMmPerInch = 25.4;
    // At 96 dpi and a zoom of 0.5 one pixel is 25.4 / 48 = 0.53 mm, so a drag of 10 pixels is 5.29
    // mm and becomes 5.3.
    const double mmPerPixel = kMmPerInch / (View->logicalDpiX() * View->zoomFactor());
    const QPointF dragged = (mouse->position() - *dragFrom_) * mmPerPixel;
    const auto step = [](double mm) {
        return std::round(mm / kFormOriginStepMm) * kFormOriginStepMm;
    };
    moved_ = movedAtDragStart_ + QPointF(step(dragged.x()), step(dragged.y()));
    View->updatePreview();
    return true;
}

QImage TPagePreview::SheetImage(int dpi) const {
    const int resolution = printer_->resolution();
    const QRect sheet = printer_->pageLayout().fullRectPixels(resolution);
    const QRect printable = printer_->pageLayout().paintRectPixels(resolution);
    QImage image(sheet.size() * dpi / resolution, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Scaling comes first so that the shift below can be given in printer pixels. It puts the
    // origin at the printable area's corner, as PaintSheet expects. A sheet 4800 pixels wide at
    // 600 dpi comes out 1200 wide at 150.
    painter.scale(double(dpi) / resolution, double(dpi) / resolution);
    painter.translate(printable.topLeft() - sheet.topLeft());
    PaintSheet(painter, resolution, sheet, printable);
    return image;
}

void TPagePreview::Paint(QPrinter* printer) {
    QPainter painter(printer);
    const int dpi = printer->resolution();
    PaintSheet(painter, dpi, printer->pageLayout().fullRectPixels(dpi),
               printer->pageLayout().paintRectPixels(dpi));
}

void TPagePreview::PaintSheet(QPainter& painter, int dpi, const QRect& sheet,
                              const QRect& printable) const {
    // The painter's origin is the printable area's corner.
    const QRect sheetHere = sheet.translated(-printable.topLeft());
    if (!formPicture_.isNull()) {
        painter.drawImage(QRectF(sheetHere), formPicture_);
    }
    painter.setPen(QPen(Qt::gray, 0, Qt::DashLine));
    painter.drawRect(sheetHere.adjusted(0, 0, -1, -1));
    painter.setPen(QPen(Qt::blue, 0, Qt::DotLine));
    painter.drawRect(QRect(QPoint(0, 0), printable.size()).adjusted(0, 0, -1, -1));
    const TPageTransform moved = MovedTransform();
    PaintPageImage(painter, *image_, layout_, moved);
    for (const TPageItem& item : sealSample_) {
        const auto& bar = std::get<TPageBar>(item.Content);
        painter.fillRect(QRectF(QPointF(moved.X(item.X), moved.Y(item.Y)),
                                QPointF(moved.X(item.X + bar.Width), moved.Y(item.Y + bar.Height))),
                         Qt::black);
    }
    painter.setPen(QPen(Qt::red, dpi / 100.0));
    for (const std::size_t i : pastEdge_) {
        const TPageItem& item = layout_.Items[i];
        const int width = PageFont().Advance(ToQString(std::get<std::u16string>(item.Content)));
        painter.drawRect(
            QRectF(QPointF(moved.X(item.X), moved.Y(item.Y)),
                   QPointF(moved.X(item.X + width), moved.Y(item.Y + TPageFont::kCellHeight))));
    }
}
