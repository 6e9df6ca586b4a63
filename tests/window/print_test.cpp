#include "window/form_driver.h"

#include "layout/page_one.h"
#include "layout/page_two.h"
#include "platform/qt_conversions.h"
#include "printing/ink_regions.h"
#include "printing/page_image.h"
#include "printing/print_job.h"
#include "register_store/connection/register_store.h"
#include "register_store/journal/register_journal.h"
#include "support/printed_page.h"
#include "support/qt_messages.h"
#include "support/scratch_directory.h"
#include "support/small_disk.h"
#include "texts/messages.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const QStringList kWorkedFigures{"223 000 000", "2 230 000", "223000000", "2230000"};

// A calculated worked example, printing into a PDF file of its own.
struct TPrintFixture : TFormDriver {
    TScratchDirectory Current;
    QTemporaryDir Output;

    TPrintFixture() {
        Desktop.PdfOutput = Output.filePath(QStringLiteral("printed.pdf"));
        FillNotary();
        Choose(Form->ComboBox1, 0);
        Calculate();
        EXPECT_EQ(Figures(), kWorkedFigures);
    }

    void PrintPageOne() { QTest::mouseClick(Form->Button1, Qt::LeftButton); }
    void PrintPageTwo() { QTest::mouseClick(Form->Button2, Qt::LeftButton); }
    bool Printed() const { return QFileInfo::exists(Desktop.PdfOutput); }
    QPrinter& Printer() const { return *Form->PrintDialog1->printer(); }
};

// Confirmed, either page prints one copy of one page; cancelled, nothing. Either way no page file
// is left and the window is as it was.
TEST(PrintPage, ConfirmedPrintsOneCopyOfOnePageCancelledNothing) {
    const struct {
        bool PageOne, Confirm;
    } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const auto& c : cases) {
        TPrintFixture p;
        p.Desktop.ConfirmPrint = c.Confirm;
        c.PageOne ? p.PrintPageOne() : p.PrintPageTwo();
        const std::string name = std::string(c.PageOne ? "page one" : "page two") +
                                 (c.Confirm ? ", confirmed" : ", cancelled");
        EXPECT_TRUE(p.Desktop.Errors.isEmpty()) << name << p.Desktop.Errors.join(' ').toStdString();
        EXPECT_EQ(p.Desktop.Dialogs.size(), 1) << name;
        EXPECT_EQ(p.Printed(), c.Confirm) << name;
        if (c.Confirm) {
            EXPECT_EQ(PdfPageCount(p.Desktop.PdfOutput), 1) << name;
            EXPECT_EQ(p.Printer().copyCount(), 1) << name;
            EXPECT_EQ(p.Printer().docName(), QString()) << name;
            EXPECT_EQ(p.Printer().resolution(), 600) << name;
        }
        EXPECT_TRUE(p.Current.Files().isEmpty())
            << name << p.Current.Files().join(' ').toStdString();
        EXPECT_EQ(p.Figures(), kWorkedFigures) << name;
        EXPECT_TRUE(p.PrintButtonsShown()) << name;
    }
}

// A name or requisites longer than a policy takes, typed after the calculation, are refused at
// printing as at the calculation: the message names the limit, no dialog opens, nothing prints.
TEST(PrintPage, TextsLongerThanAPolicyTakesAreRefused) {
    const struct {
        bool Name;
        int Language;
        QString Line;
    } cases[] = {
        {true, 0, QStringLiteral("- нотариус номи 300 белгидан узун бўлмасин")},
        {false, 1, QStringLiteral("- реквизиты не длиннее 600 знаков")},
    };
    for (const auto& c : cases) {
        TPrintFixture p;
        TFormDriver::Choose(p.Form->ComboBox2, c.Language);
        TFormDriver::Choose(p.Form->ComboBox1, 0);
        p.Calculate();
        ASSERT_TRUE(p.PrintButtonsShown());
        const QString text(c.Name ? 301 : 601, QChar(u'ж'));
        TFormDriver::Retype(c.Name ? p.Form->LabeledEdit4 : p.Form->LabeledEdit5, text);
        p.PrintPageOne();
        const QStringList refused{QStringLiteral("Текшириш керак (Необходимо проверить):\r\n") +
                                  c.Line};
        EXPECT_EQ(p.Desktop.Messages, refused) << c.Line.toStdString();
        EXPECT_TRUE(p.Desktop.Dialogs.isEmpty());
        EXPECT_FALSE(p.Printed());
        p.Desktop.Messages.clear();
        p.Calculate();
        EXPECT_EQ(p.Desktop.Messages, refused) << c.Line.toStdString();
    }
}

// The words are spelled from the figures as the calculation wrote them, whatever the regional
// thousands separator has become since.
TEST(PrintPage, TextsLandOnTheirCoordinatesAtThePrintersResolution) {
    TPrintFixture p;
    p.Desktop.Settings = {u',', u'\u00A0'};
    p.PrintPageOne();
    ASSERT_TRUE(p.Printed());
    const int dpi = p.Printer().resolution();
    const QPoint origin = p.Printer().pageLayout().paintRectPixels(dpi).topLeft();
    const TPrintedPage printed(p.Desktop.PdfOutput, dpi,
                               QSize(origin.x() + kPageWidth, origin.y() + kPageHeight));
    printed.ExpectTextsAt(BuildPageOne(p.PageOneShown()), origin, 3);
}

// Under a dark theme, printed at 600 dpi, page one on paper is the drawn page image pixel for
// pixel: black text, one device pixel per image pixel, no JPEG ringing round the glyphs. Where
// the drawn page changes within two pixels the rasteriser's smoothing may differ; everywhere
// else in the inked regions the paper must match.
TEST(PrintPage, PageOneReachesThePaperAsDrawn) {
    TPrintFixture p;
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    QApplication::setPalette(dark);
    p.PrintPageOne();
    QApplication::setPalette(light);
    ASSERT_TRUE(p.Printed());
    QFile pdf(p.Desktop.PdfOutput);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_FALSE(pdf.readAll().contains("/DCTDecode")) << "page one went to the printer as JPEG";
    const int dpi = p.Printer().resolution();
    ASSERT_EQ(dpi, 600);
    const QPoint origin = p.Printer().pageLayout().paintRectPixels(dpi).topLeft();
    const TPrintedPage printed(p.Desktop.PdfOutput, dpi,
                               QSize(origin.x() + kPageWidth, origin.y() + kPageHeight));
    const QImage& paper = printed.Image();
    TPageImage drawn;
    drawn.FillWhite();
    DrawLayout(drawn, BuildPageOne(p.PageOneShown()), Qt::black);
    const auto grey = [&drawn](int x, int y) {
        const unsigned char* pixel = drawn.Row(y) + 3 * x;
        return qGray(pixel[2], pixel[1], pixel[0]);
    };
    const auto steady = [&grey](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                if (grey(x + dx, y + dy) != grey(x, y)) {
                    return false;
                }
            }
        }
        return true;
    };
    long compared = 0, black = 0, different = 0;
    for (const QRect& region : InkRegions(drawn)) {
        const QRect inner =
            region.adjusted(2, 2, -2, -2) & QRect(2, 2, kPageWidth - 4, kPageHeight - 4);
        for (int y = inner.top(); y <= inner.bottom(); ++y) {
            if (origin.y() + y >= paper.height()) {
                break;
            }
            const uchar* line = paper.constScanLine(origin.y() + y);
            for (int x = inner.left(); x <= inner.right() && origin.x() + x < paper.width(); ++x) {
                if (!steady(x, y)) {
                    continue;
                }
                ++compared;
                black += grey(x, y) == 0;
                different += std::abs(grey(x, y) - line[origin.x() + x]) > 8;
            }
        }
    }
    ASSERT_GT(black, 50000); // the glyphs' cores
    EXPECT_EQ(different, 0) << "of " << compared << " pixels compared";
}

// The form is an A4 sheet: whatever paper and orientation the dialog was left with, page one, page
// two and the calibration sheet go out on A4, portrait, and page two's date of issue, at the foot
// of the page, is on it.
TEST(PrintPage, EveryPageIsA4PortraitWhateverTheDialogWasLeftWith) {
    const struct {
        const char* Name;
        QPageSize::PageSizeId Paper;
        QPageLayout::Orientation Orientation;
    } dialogs[] = {
        {"Letter", QPageSize::Letter, QPageLayout::Portrait},
        {"A5 landscape", QPageSize::A5, QPageLayout::Landscape},
    };
    for (const auto& d : dialogs) {
        for (const char* page : {"page one", "page two", "calibration sheet"}) {
            TPrintFixture p;
            p.Desktop.Paper = QPageSize(d.Paper);
            p.Printer().setPageOrientation(d.Orientation);
            const std::string name = std::string(d.Name) + ", " + page;
            if (page == std::string("page one")) {
                p.PrintPageOne();
            } else if (page == std::string("page two")) {
                p.PrintPageTwo();
            } else {
                p.Form->CalibrationSheetItem->trigger();
            }
            EXPECT_TRUE(p.Desktop.Errors.isEmpty())
                << name << p.Desktop.Errors.join(' ').toStdString();
            ASSERT_TRUE(p.Printed()) << name;
            const QSizeF size = PdfPageSize(p.Desktop.PdfOutput);
            EXPECT_TRUE(IsA4Portrait(size))
                << name << ": " << size.width() << " x " << size.height() << " pt";
            if (page == std::string("page two")) {
                const int dpi = p.Printer().resolution();
                const QPoint origin = p.Printer().pageLayout().paintRectPixels(dpi).topLeft();
                const TPrintedPage printed(
                    p.Desktop.PdfOutput, dpi,
                    QSize(origin.x() + kPageWidth, origin.y() + kPageHeight));
                SCOPED_TRACE(name);
                printed.ExpectTextsAt(BuildPageTwo(ToYearMonthDay(p.Form->DateTimePicker3->date()),
                                                   {p.Form->Image2->Bytes()}),
                                      origin, 3);
            }
        }
    }
}

TEST(PrintPage, DialogOffersPageOneOfOneFromTheSecondUseOn) {
    TPrintFixture p;
    p.Desktop.ConfirmPrint = false;
    p.PrintPageOne();
    p.Desktop.ConfirmPrint = true;
    p.PrintPageTwo();
    p.PrintPageOne();
    ASSERT_EQ(p.Desktop.Dialogs.size(), 3);
    for (int first : {0, 1}) {
        EXPECT_EQ(p.Desktop.Dialogs[first].Options, QAbstractPrintDialog::PrintToFile) << first;
        EXPECT_EQ(p.Desktop.Dialogs[first].FromPage, 0) << first;
        EXPECT_EQ(p.Desktop.Dialogs[first].ToPage, 0) << first;
    }
    const auto& second = p.Desktop.Dialogs[2];
    EXPECT_EQ(second.Options,
              QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile);
    EXPECT_EQ(second.MinPage, 1);
    EXPECT_EQ(second.MaxPage, 1);
    EXPECT_EQ(second.FromPage, 1);
    EXPECT_EQ(second.ToPage, 1);
    EXPECT_EQ(p.Printer().copyCount(), 1);
}

TEST(PrintPage, ExistingFileAndLinkOfThatNameAreReplacedThenDeleted) {
    TPrintFixture p;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("keep.txt"));
    {
        QFile keep(target);
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
        keep.write("keep me");
        QFile stale(p.Current.FilePath(QStringLiteral("vedovezi2.bmp")));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("stale");
    }
    ASSERT_TRUE(QFile::link(target, p.Current.FilePath(QStringLiteral("vedovezi1.bmp"))));
    p.PrintPageOne();
    p.PrintPageTwo();
    EXPECT_TRUE(p.Desktop.Errors.isEmpty());
    EXPECT_TRUE(p.Current.Files().isEmpty()) << p.Current.Files().join(' ').toStdString();
    QFile keep(target);
    ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
    EXPECT_EQ(keep.readAll(), "keep me");
}

TEST(PrintPage, UnwritableCurrentDirectoryShowsTheErrorBoxAndPrintsNothing) {
    TPrintFixture p;
    QTemporaryDir readOnly;
    // Root writes anywhere a mode allows nothing; /proc refuses new files to everyone.
    const QString directory = geteuid() == 0 ? QStringLiteral("/proc") : readOnly.path();
    QFile::setPermissions(readOnly.path(), QFile::ReadOwner | QFile::ExeOwner);
    QDir::setCurrent(directory);
    p.PrintPageOne();
    QDir::setCurrent(p.Current.Path());
    ASSERT_EQ(p.Desktop.Errors.size(), 1);
    const QString prefix =
        QStringLiteral("Cannot create file \"%1/vedovezi1.bmp\". ").arg(directory);
    EXPECT_TRUE(p.Desktop.Errors[0].startsWith(prefix)) << p.Desktop.Errors[0].toStdString();
    EXPECT_TRUE(p.Desktop.Errors[0].endsWith(u'.'));
    EXPECT_GT(p.Desktop.Errors[0].size(), prefix.size() + 1);
    EXPECT_TRUE(p.Desktop.Dialogs.isEmpty());
    EXPECT_FALSE(p.Printed());
    EXPECT_FALSE(QFileInfo::exists(directory + QStringLiteral("/vedovezi1.bmp")));
    QFile::setPermissions(readOnly.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The page file does not fit: the error box gives the system's reason, and the part written is
// deleted.
TEST(PrintPage, FullDiskShowsTheSystemsReasonAndLeavesNoFile) {
    TPrintFixture p;
    const TSmallDisk disk;
    if (!disk.Mounted()) {
        GTEST_SKIP() << "No small disk to fill (mounting a tmpfs needs root): " << disk.Why();
    }
    QDir::setCurrent(disk.Path());
    p.PrintPageOne();
    QDir::setCurrent(p.Current.Path());
    ASSERT_EQ(p.Desktop.Errors.size(), 1);
    // The system's reason as Qt gives it, in Qt's translation for the window's language.
    EXPECT_EQ(
        p.Desktop.Errors[0],
        QStringLiteral("Error writing file \"%1/vedovezi1.bmp\". %2.")
            .arg(disk.Path(), QCoreApplication::translate("QIODevice", "No space left on device")))
        << p.Desktop.Errors[0].toStdString();
    EXPECT_TRUE(QDir(disk.Path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(p.Desktop.Dialogs.isEmpty());
    EXPECT_FALSE(p.Printed());
}

// Page one printed into a PDF file on a disk that fills up part-way: the file, cut short, is not
// a printed page. The error box says so in the window's language, the journal and the register
// hold nothing printed, and no cut file is left.
TEST(PrintPage, APdfFileCutShortByAFullDiskIsNotPrinted) {
    const TSmallDisk disk;
    if (!disk.Mounted()) {
        GTEST_SKIP() << "No small disk to fill (mounting a tmpfs needs root): " << disk.Why();
    }
    for (const TLanguage language : {TLanguage::Uzbek, TLanguage::Russian}) {
        TPrintFixture p;
        TFormDriver::Choose(p.Form->ComboBox2, static_cast<int>(language));
        TFormDriver::Choose(p.Form->ComboBox1, 0);
        p.Calculate();
        ASSERT_TRUE(p.PrintButtonsShown());
        p.Desktop.PdfOutput = disk.Path() + QStringLiteral("/printed.pdf");
        // The disk filled but for a page's room: the PDF file starts and is cut short.
        {
            QFile filler(disk.Path() + QStringLiteral("/filler"));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {
            }
            ASSERT_GT(filler.size(), 8 * block.size());
            ASSERT_TRUE(filler.resize(filler.size() - block.size()));
        }
        // What earlier prints of this run left waiting goes into the register first.
        p.Form->DeliverBeforeClosing();
        TRegisterJournal journal(TRegisterJournal::DefaultPath());
        ASSERT_EQ(journal.Backlog().Count, 0);
        const std::size_t recorded = TRegisterStore(RegisterConnectionFromSettings()).All().size();
        p.PrintPageOne();
        EXPECT_EQ(p.Desktop.Errors.join(u'|').toStdString(),
                  (ToQString(MessageTexts(language).FileNotWhole).arg(p.Desktop.PdfOutput) + u'.')
                      .toStdString());
        EXPECT_FALSE(QFileInfo::exists(p.Desktop.PdfOutput));
        EXPECT_EQ(journal.Backlog().Count, 0);
        EXPECT_TRUE(journal.BeingPrintedEntries().empty());
        p.Form->DeliverBeforeClosing();
        EXPECT_EQ(TRegisterStore(RegisterConnectionFromSettings()).All().size(), recorded);
        QFile::remove(disk.Path() + QStringLiteral("/filler"));
    }
}

TEST(PrintPage, PrinterFailureShowsTheErrorBoxAndLeavesNoFile) {
    TPrintFixture p;
    p.Desktop.PdfOutput = QStringLiteral("/nonexistent-dir/printed.pdf");
    {
        const TExpectedQtWarning refused(QStringLiteral("QPainter::begin(): Returned false"));
        p.PrintPageOne();
    }
    ASSERT_EQ(p.Desktop.Errors.size(), 1);
    EXPECT_EQ(p.Desktop.Errors[0],
              ToQString(u"\"/nonexistent-dir/printed.pdf\" принтери саҳифани чоп эта олмади."));
    EXPECT_TRUE(p.Current.Files().isEmpty());
}

TEST(PrintPage, PageFilePathAndTheMissingFileMessage) {
    TScratchDirectory scratch;
    EXPECT_EQ(PageFilePath(QStringLiteral("vedovezi1.bmp")),
              QDir::currentPath() + QStringLiteral("/vedovezi1.bmp"));
    QDir::setCurrent(QStringLiteral("/"));
    EXPECT_EQ(PageFilePath(QStringLiteral("vedovezi2.bmp")), QStringLiteral("//vedovezi2.bmp"));
    QDir::setCurrent(scratch.Path());
    EXPECT_EQ(MissingPageFileMessage(QStringLiteral("/home/op/vedovezi1.bmp")),
              QStringLiteral("Отсутствует файл полиса, свяжитесь с IT отделом:\r\n"
                             "/home/op/vedovezi1.bmp"));
}

} // namespace
