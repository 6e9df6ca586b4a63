#include "print_job.h"

#include "bmp_file.h"
#include "ink_regions.h"
#include "page_image.h"
#include "platform/desktop.h"
#include "platform/printer_resolution.h"
#include "platform/qt_conversions.h"
#include "texts/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPrintDialog>
#include <QPrinter>

#include <stdexcept>

namespace {

// Deletes the page file when the request ends, however it ends.
class TTemporaryPageFile {
  public:
    explicit TTemporaryPageFile(QString path) : path_(std::move(path)) {}
    ~TTemporaryPageFile() { QFile::remove(path_); }
    TTemporaryPageFile(const TTemporaryPageFile&) = delete;
    TTemporaryPageFile& operator=(const TTemporaryPageFile&) = delete;

  private:
    QString path_;
};

[[noreturn]] void PrinterFailed(const QPrinter& printer) {
    throw std::runtime_error(ToQString(messages::PrinterFailed)
                                 .arg(printer.outputFileName().isEmpty() ? printer.printerName()
                                                                         : printer.outputFileName())
                                 .toStdString());
}

// The image at the printable area's corner, one device pixel per image pixel. Only its inked
// regions are sent: white prints as nothing, and no full-page copy is made on the way.
void PrintOnePage(QPrinter& printer, const TPageImage& image) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        PrinterFailed(printer);
    }
    for (const QRect& region : InkRegions(image)) {
        painter.drawImage(region.topLeft(), image.Region(region));
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        PrinterFailed(printer);
    }
}

} // namespace

QString PageFilePath(const QString& fileName) {
    return QDir::currentPath() + u'/' + fileName;
}

QString MissingPageFileMessage(const QString& path) {
    return ToQString(messages::MissingPageFile).arg(QDir::toNativeSeparators(path));
}

void PrintPageImage(const TPageLayout& layout, const QString& fileName, TDesktop& desktop,
                    QWidget* owner, QPrintDialog& dialog) {
    const QString path = PageFilePath(fileName);
    const TTemporaryPageFile pageFile(path);
    // One buffer serves the drawn page and, once written, the page read back from the file.
    TPageImage image;
    image.FillWhite();
    DrawLayout(image, layout, QGuiApplication::palette().color(QPalette::WindowText));
    WriteBmpFile(image, path);
    if (!QFileInfo::exists(path)) {
        desktop.ShowMessage(owner, MissingPageFileMessage(path));
        return;
    }
    ReadBmpFile(path, image);
    if (!desktop.ExecPrintDialog(dialog)) {
        return;
    }
    // From now on the dialog offers page 1 of 1.
    dialog.setMinMax(1, 1);
    dialog.setFromTo(1, 1);
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile);
    QPrinter& printer = *dialog.printer();
    printer.setResolution(PrinterOwnResolution(printer));
    printer.setCopyCount(1);
    printer.setDocName(QString());
    PrintOnePage(printer, image);
}
