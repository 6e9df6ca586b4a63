#include "print_job.h"

#include "alignment_settings.h"
#include "bmp_file.h"
#include "page_image.h"
#include "page_painter.h"
#include "platform/desktop.h"
#include "platform/print_spooler.h"
#include "platform/printer_paper.h"
#include "platform/printer_resolution.h"
#include "platform/qt_conversions.h"
#include "texts/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <stdexcept>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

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
    const QString name = PrinterShownName(printer);
    // With no print system to ask, Qt knows of no printer at all.
    throw std::runtime_error((name.isEmpty() ? ToQString(Messages().NoPrinter)
                                             : ToQString(Messages().PrinterFailed).arg(name))
                                 .toStdString());
}

// A page of texts is black on white, nothing but greys: sent in grey it is the same page in a
// third of the data. The printer's own colour mode is back for the next page.
class TGreyPage {
  public:
    TGreyPage(QPrinter& printer, bool grey) : printer_(printer), mode_(printer.colorMode()) {
        if (grey) {
            printer_.setColorMode(QPrinter::GrayScale);
        }
    }
    ~TGreyPage() {
        // A job that failed may leave the printer active, when its mode cannot change.
        if (printer_.colorMode() != mode_ && printer_.printerState() != QPrinter::Active) {
            printer_.setColorMode(mode_);
        }
    }
    TGreyPage(const TGreyPage&) = delete;
    TGreyPage& operator=(const TGreyPage&) = delete;

  private:
    QPrinter& printer_;
    QPrinter::ColorMode mode_;
};

void PrintOnePage(QPrinter& printer, const TPageImage& image, const TPageLayout& layout,
                  const TPageTransform& transform) {
    const TGreyPage grey(printer, PrintsLossless(layout));
    QPainter painter;
    if (!painter.begin(&printer)) {
        PrinterFailed(printer);
    }
    PaintPageImage(painter, image, layout, transform);
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        PrinterFailed(printer);
    }
}

// The trailer a PDF file ends with: a file cut short by a full disk has none.
constexpr QByteArrayView kPdfEnd = "%%EOF";

// A PDF file ends with its trailer; what a system's own driver writes into a file (Windows) has
// no end to look for, and counts when it is there and not empty.
bool WrittenWhole(const QString& path, bool pdf) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0) {
        return false;
    }
#ifndef Q_OS_WIN
    // On the disk, not only in the system's cache: a disk that fills up as the cache is written
    // out says so here.
    if (fsync(file.handle()) != 0) {
        return false;
    }
#endif
    if (!pdf) {
        return true;
    }
    // The trailer may be followed by an end of line or two.
    const qint64 tail = std::min<qint64>(file.size(), 16);
    return file.seek(file.size() - tail) && file.read(tail).contains(kPdfEnd);
}

// Qt's PDF engine reports no failed write: a page printed into a file counts only once the file
// is there whole. A file cut short is of no use to anyone and goes; a whole one, a notary's
// policy, is the operator's alone to read.
void CheckFileWrittenWhole(const QPrinter& printer) {
    const QString path = printer.outputFileName();
    if (!WrittenWhole(path, printer.outputFormat() == QPrinter::PdfFormat)) {
        QFile::remove(path);
        throw std::runtime_error(
            ToQString(Messages().FileNotWhole).arg(QDir::toNativeSeparators(path)).toStdString());
    }
    // A disk that keeps no owner's permissions (a FAT stick) has the file all the same.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

QString PageFilePath(const QString& fileName) {
    return QDir::currentPath() + u'/' + fileName;
}

QString MissingPageFileMessage(const QString& path) {
    return ToQString(messages::MissingPageFile).arg(QDir::toNativeSeparators(path));
}

QString AlignmentKey(const QPrinter& printer) {
    return PrintsToQueue(printer) ? printer.printerName() : QString();
}

TPrinterAlignment CurrentAlignment(const QPrinter& printer, TAlignmentSettings& alignments,
                                   TDesktop& desktop, QWidget* owner) {
    const QString key = AlignmentKey(printer);
    if (key.isEmpty()) {
        return {};
    }
    const TAlignmentSettings::TReading reading = alignments.Read(key);
    if (!reading.Problem.isEmpty()) {
        desktop.ShowMessage(owner, reading.Problem);
    }
    return reading.Alignment;
}

void PrintPageImage(const TPageLayout& layout, const QString& fileName, TDesktop& desktop,
                    QWidget* owner, QPrintDialog& dialog, TAlignmentSettings& alignments,
                    const TPrintHooks& hooks) {
    const QString path = PageFilePath(fileName);
    const TTemporaryPageFile pageFile(path);
    // One buffer serves the drawn page and, once written, the page read back from the file.
    TPageImage image;
    image.FillWhite();
    // Black on the paper whatever the desktop's colours.
    DrawLayout(image, layout, Qt::black);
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
    // The printable area, and so the transform's edges, are those of the A4 sheet.
    UseA4Sheet(printer);
    const TPageTransform transform =
        PrinterPageTransform(printer, CurrentAlignment(printer, alignments, desktop, owner));
    if (hooks.BeforeSending && !hooks.BeforeSending(printer, transform)) {
        return;
    }
    TPageLayout printed = layout;
    if (hooks.AddedToPage) {
        const TPageLayout added = hooks.AddedToPage();
        DrawLayout(image, added, Qt::black);
        printed.Items.insert(printed.Items.end(), added.Items.begin(), added.Items.end());
    }
    KeepPageSize(printer);
    CheckQueueTakesJobs(printer);
    PrintOnePage(printer, image, printed, transform);
    CheckJobAccepted(printer);
    if (!PrintsToQueue(printer)) {
        CheckFileWrittenWhole(printer);
    }
    if (hooks.OnAccepted) {
        hooks.OnAccepted(printer);
    }
}
