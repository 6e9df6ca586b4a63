// Prints through a real CUPS queue (set up by make test when run as root) and reads the paper
// back: the PDF the queue wrote, rasterised at the printer's resolution.
#include "window/form_driver.h"

#include "layout/page_one.h"
#include "printing/jpeg_picture.h"
#include "printing/page_image.h"
#include "support/printed_page.h"
#include "support/scratch_directory.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The next PDF the queue finishes in `folder`, one not among `seen`.
QString WaitForPdf(const QString& folder, const QStringList& seen) {
    const QDeadlineTimer deadline(std::chrono::seconds(180));
    qint64 lastSize = -1;
    while (!deadline.hasExpired()) {
        for (const QFileInfo& file :
             QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files)) {
            if (seen.contains(file.absoluteFilePath())) {
                continue;
            }
            if (file.size() > 0 && file.size() == lastSize &&
                PdfPageCount(file.absoluteFilePath()) > 0) {
                return file.absoluteFilePath();
            }
            lastSize = file.size();
        }
        QThread::msleep(500);
    }
    return {};
}

// The smallest rectangle of dark pixels on the page image.
QRect InkOf(const TPageImage& page) {
    QRect ink;
    for (int y = 0; y < kPageHeight; ++y) {
        const unsigned char* row = page.Row(y);
        for (int x = 0; x < kPageWidth; ++x) {
            if (qGray(row[3 * x + 2], row[3 * x + 1], row[3 * x]) < 128) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

TEST(Spooler, BothPagesComeOutOfARealQueueWhereTheFormWantsThem) {
    const QString queue = qEnvironmentVariable("NOTARY_TEST_PRINTER");
    const QString output = qEnvironmentVariable("NOTARY_TEST_PRINTER_OUTPUT");
    if (queue.isEmpty() || output.isEmpty()) {
        GTEST_SKIP() << "No test print queue: make test sets one up when it runs as root.";
    }
    QStringList seen;
    for (const QFileInfo& old :
         QDir(output).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files)) {
        seen << old.absoluteFilePath();
    }

    TScratchDirectory current;
    TFormDriver d;
    d.Desktop.PrinterName = queue;
    d.FillNotary();
    TFormDriver::Choose(d.Form->ComboBox1, 0);
    d.Calculate();
    ASSERT_EQ(d.Figures(), (QStringList{"223 000 000", "2 230 000", "223000000", "2230000"}));

    QTest::mouseClick(d.Form->Button1, Qt::LeftButton);
    ASSERT_TRUE(d.Desktop.Errors.isEmpty()) << d.Desktop.Errors.join(' ').toStdString();
    const QString pageOne = WaitForPdf(output, seen);
    ASSERT_FALSE(pageOne.isEmpty()) << "the queue wrote no PDF for page one";
    seen << pageOne;
    EXPECT_EQ(PdfPageCount(pageOne), 1);

    QPrinter& printer = *d.Form->PrintDialog1->printer();
    EXPECT_EQ(printer.printerName(), queue);
    const int dpi = printer.resolution();
    EXPECT_EQ(dpi, 600); // the queue's own default, not Qt's fixed 1200
    const QPoint origin = printer.pageLayout().paintRectPixels(dpi).topLeft();
    const QSize area(origin.x() + kPageWidth, origin.y() + kPageHeight);
    TPrintedPage(pageOne, dpi, area).ExpectTextsAt(BuildPageOne(d.PageOneShown()), origin, 6);

    QTest::mouseClick(d.Form->Button2, Qt::LeftButton);
    ASSERT_TRUE(d.Desktop.Errors.isEmpty()) << d.Desktop.Errors.join(' ').toStdString();
    const QString pageTwo = WaitForPdf(output, seen);
    ASSERT_FALSE(pageTwo.isEmpty()) << "the queue wrote no PDF for page two";
    EXPECT_EQ(PdfPageCount(pageTwo), 1);

    // The picture's own ink, drawn at its corner, tells where it must show 15 pixels in.
    TPageImage alone;
    alone.FillWhite();
    DrawJpegPicture(alone, 0, 0, d.Form->Image2->Bytes());
    const QRect pictureInk = InkOf(alone);
    const QRect printedInk = TPrintedPage(pageTwo, dpi, area).InkIn(QRect(QPoint(0, 0), area));
    EXPECT_LE(std::abs(printedInk.left() - (origin.x() + 15 + pictureInk.left())), 6);
    EXPECT_LE(std::abs(printedInk.top() - (origin.y() + 15 + pictureInk.top())), 6);
    EXPECT_TRUE(current.Files().isEmpty());
}

} // namespace
