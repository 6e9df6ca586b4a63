#include "print_job.h"

#include "bmp_file.h"
#include "page_image.h"
#include "platform/desktop.h"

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

// Rows handed to the printer at a time, so that no full-page copy is made on the way.
constexpr int kBandRows = 256;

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

void WritePageFile(const TPageLayout& layout, const QString& path) {
    TPageImage page;
    page.FillWhite();
    DrawLayout(page, layout, QGuiApplication::palette().color(QPalette::WindowText));
    WriteBmpFile(page, path);
}

[[noreturn]] void PrinterFailed(const QPrinter& printer) {
    throw std::runtime_error(QStringLiteral("The printer \"%1\" could not print the page")
                                 .arg(printer.outputFileName().isEmpty() ? printer.printerName()
                                                                         : printer.outputFileName())
                                 .toStdString());
}

void PrintOnePage(QPrinter& printer, const TPageImage& image) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        PrinterFailed(printer);
    }
    for (int y = 0; y < kPageHeight; y += kBandRows) {
        painter.drawImage(QPoint(0, y), image.Band(y, std::min(kBandRows, kPageHeight - y)));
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
    return QStringLiteral("Отсутствует файл полиса, свяжитесь с IT отделом:\r\n") +
           QDir::toNativeSeparators(path);
}

void PrintPageImage(const TPageLayout& layout, const QString& fileName, TDesktop& desktop,
                    QWidget* owner, QPrintDialog& dialog) {
    const QString path = PageFilePath(fileName);
    const TTemporaryPageFile pageFile(path);
    WritePageFile(layout, path);
    if (!QFileInfo::exists(path)) {
        desktop.ShowMessage(owner, MissingPageFileMessage(path));
        return;
    }
    const TPageImage image = ReadBmpFile(path);
    if (!desktop.ExecPrintDialog(dialog)) {
        return;
    }
    // From now on the dialog offers page 1 of 1.
    dialog.setMinMax(1, 1);
    dialog.setFromTo(1, 1);
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile);
    QPrinter& printer = *dialog.printer();
    printer.setCopyCount(1);
    printer.setDocName(QString());
    PrintOnePage(printer, image);
}
