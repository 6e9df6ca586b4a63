// Prints through real CUPS queues (set up by make test when it runs as root) and reads the paper
// back: the PDF each queue wrote, rasterised at 600 dpi, so that a text's place on the sheet
// reads the same whatever the queue's resolution.
#include "window/form_driver.h"

#include "layout/page_one.h"
#include "layout/page_two.h"
#include "platform/print_spooler.h"
#include "printing/alignment_settings.h"
#include "printing/jpeg_picture.h"
#include "printing/page_image.h"
#include "printing/print_job.h"
#include "register_store/connection/register_store.h"
#include "sealing/policy_check.h"
#include "support/scratch_directory.h"
#include "support/sealed_office.h"
#include "support/test_queues.h"
#include "window/page_preview.h"

#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

constexpr int kPaperDpi = 600;
// An A4 sheet at 600 dpi.
const QSize kSheet(4961, 7016);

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

// Where the printable area's corner is on the sheet, in 600 dpi pixels.
QPoint PrintableCorner(const QPrinter& printer) {
    const QRectF inches = printer.pageLayout().paintRect(QPageLayout::Inch);
    return (inches.topLeft() * kPaperDpi).toPoint();
}

// A worked example calculated in a window that prints to the queue.
struct TQueueFixture : TFormDriver {
    TScratchDirectory Current;
    TTestQueue Queue;
    QStringList Seen;

    explicit TQueueFixture(const TTestQueue& queue) : Queue(queue), Seen(PdfsIn(queue.Output)) {
        Desktop.PrinterName = queue.Name;
        FillNotary();
        Choose(Form->ComboBox1, 0);
        Calculate();
    }

    // Runs the request and returns the PDF the queue made of it.
    QString Job(const std::function<void()>& request) {
        request();
        EXPECT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join(' ').toStdString();
        const QString pdf = WaitForPdf(Queue.Output, Seen);
        EXPECT_FALSE(pdf.isEmpty()) << "the queue wrote no PDF";
        if (pdf.isEmpty()) {
            return pdf;
        }
        Seen << pdf;
        EXPECT_EQ(PdfPageCount(pdf), 1);
        return pdf;
    }

    // Prints with the button and returns the queue's PDF, read at 600 dpi.
    std::unique_ptr<TPrintedPage> Print(QPushButton* button) {
        const QString pdf = Job([button] { QTest::mouseClick(button, Qt::LeftButton); });
        if (pdf.isEmpty()) {
            return nullptr;
        }
        return std::make_unique<TPrintedPage>(pdf, kPaperDpi, kSheet);
    }

    QPrinter& Printer() const { return *Form->PrintDialog1->printer(); }
};

// The picture's own ink, drawn at its corner, tells where it must show 15 pixels in.
void ExpectPictureAt(const TPrintedPage& printed, const TStoredPicture& picture, QPoint origin,
                     const TPageTransform& transform) {
    TPageImage alone;
    alone.FillWhite();
    DrawJpegPicture(alone, 0, 0, picture.Jpeg);
    const QRect pictureInk = InkOf(alone);
    const QRect printedInk = printed.InkIn(QRect(QPoint(0, 0), kSheet));
    EXPECT_LE(
        std::abs(printedInk.left() - (origin.x() + qRound(transform.X(15 + pictureInk.left())))),
        6);
    EXPECT_LE(
        std::abs(printedInk.top() - (origin.y() + qRound(transform.Y(15 + pictureInk.top())))), 6);
}

// At 300, 600 and 1200 dpi both pages land on the same places of the sheet: one page image
// pixel is 1/600 inch, and CUPS keeps the page at its size.
TEST(Spooler, BothPagesLandOnTheSamePlacesOnEveryQueue) {
    for (const int dpi : {300, 600, 1200}) {
        const TTestQueue queue = TestQueue(dpi);
        if (queue.Name.isEmpty()) {
            GTEST_SKIP() << "No test print queues: make test sets them up when it runs as root.";
        }
        TQueueFixture f(queue);
        const auto pageOne = f.Print(f.Form->Button1);
        ASSERT_NE(pageOne, nullptr) << dpi;
        EXPECT_EQ(f.Printer().printerName(), queue.Name);
        EXPECT_EQ(f.Printer().resolution(), dpi); // the queue's own, not Qt's fixed 1200
        EXPECT_EQ(NewestJobAttribute(queue.Name, "print-scaling"), u"none") << dpi;
        const QPoint origin = PrintableCorner(f.Printer());
        SCOPED_TRACE(dpi);
        pageOne->ExpectTextsAt(BuildPageOne(f.PageOneShown()), origin, 4);

        const auto pageTwo = f.Print(f.Form->Button2);
        ASSERT_NE(pageTwo, nullptr) << dpi;
        const TPageLayout layout = BuildPageTwo(ToYearMonthDay(f.Form->DateTimePicker3->date()),
                                                {f.Form->Image2->Bytes()});
        pageTwo->ExpectTextsAt(layout, origin, 4);
        ExpectPictureAt(*pageTwo, {f.Form->Image2->Bytes()}, origin, {1, 1, 0, 0});
        EXPECT_TRUE(f.Current.Files().isEmpty());
    }
}

// A saved alignment moves and stretches both pages as one: +2.0 mm is 47 pixels at 600 dpi.
TEST(Spooler, SavedAlignmentMovesEveryTextOnBothPages) {
    const TTestQueue queue = TestQueue(300);
    if (queue.Name.isEmpty()) {
        GTEST_SKIP() << "No test print queues: make test sets them up when it runs as root.";
    }
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                           QStringLiteral("notary-polis"), QStringLiteral("printer-alignment"));
        settings.setValue(QStringLiteral("printers/%1/OffsetX").arg(queue.Name), "2.0");
        settings.setValue(QStringLiteral("printers/%1/OffsetY").arg(queue.Name), "-1.5");
        settings.setValue(QStringLiteral("printers/%1/ScaleX").arg(queue.Name), "1");
        settings.setValue(QStringLiteral("printers/%1/ScaleY").arg(queue.Name), "-0.5");
    }
    const TPageTransform moved = PageTransform(
        {.OffsetXMm = 2.0, .OffsetYMm = -1.5, .ScaleXPercent = 1, .ScaleYPercent = -0.5}, kPaperDpi,
        kPaperDpi);
    EXPECT_EQ(qRound(moved.X(0)), 47);
    EXPECT_EQ(qRound(moved.Y(0)), -35);

    TQueueFixture f(queue);
    const auto pageOne = f.Print(f.Form->Button1);
    ASSERT_NE(pageOne, nullptr);
    const QPoint origin = PrintableCorner(f.Printer());
    pageOne->ExpectTextsAt(BuildPageOne(f.PageOneShown()), origin, 4, moved);
    const auto pageTwo = f.Print(f.Form->Button2);
    ASSERT_NE(pageTwo, nullptr);
    pageTwo->ExpectTextsAt(
        BuildPageTwo(ToYearMonthDay(f.Form->DateTimePicker3->date()), {f.Form->Image2->Bytes()}),
        origin, 4, moved);
    ExpectPictureAt(*pageTwo, {f.Form->Image2->Bytes()}, origin, moved);
    EXPECT_TRUE(f.Desktop.Messages.isEmpty()) << f.Desktop.Messages.join(' ').toStdString();
}

// A queue of the test's own, printing into `folder` of the set-up's output folder, removed again
// at the end. `device` makes the device URI of the folder's path; `driver` is lpadmin's rest.
class TOwnQueue {
  public:
    TOwnQueue(const QString& name, const QString& folder,
              const std::function<QString(const QString&)>& device, const QStringList& driver)
        : name_(name) {
        const QString output = qEnvironmentVariable("NOTARY_TEST_PRINTER_OUTPUT");
        if (output.isEmpty()) {
            return;
        }
        Output = output + u'/' + folder;
        QDir().mkpath(Output);
        if (CupsCommand(QStringLiteral("lpadmin"),
                        QStringList{QStringLiteral("-p"), name_, QStringLiteral("-E"),
                                    QStringLiteral("-v"), device(Output)} +
                            driver)) {
            Name = name_;
        }
    }
    ~TOwnQueue() { CupsCommand(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name_}); }
    TOwnQueue(const TOwnQueue&) = delete;
    TOwnQueue& operator=(const TOwnQueue&) = delete;

    QString Name, Output;

  private:
    QString name_;
};

// A PDF printer for the tests of refused jobs to reject, stop and remove.
struct TRefusingQueue : TOwnQueue {
    TRefusingQueue()
        : TOwnQueue(
              QStringLiteral("NotaryPolisRefused"), QStringLiteral("refused"),
              [](const QString&) { return QStringLiteral("cups-pdf:/notary-polis-test-refused"); },
              {QStringLiteral("-m"), QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd"),
               QStringLiteral("-o"), QStringLiteral("Resolution=600dpi")}) {}
};

// A label printer, which has no A4 sheet, whose jobs would be kept in its folder.
struct TLabelQueue : TOwnQueue {
    TLabelQueue()
        : TOwnQueue(
              QStringLiteral("NotaryPolisLabels"), QStringLiteral("labels"),
              [](const QString& folder) { return QStringLiteral("notary-polis-keep:") + folder; },
              {QStringLiteral("-m"), QStringLiteral("drv:///sample.drv/dymo.ppd")}) {}
};

// A queue that rejects jobs, one that is stopped, and one removed while the dialog was open: the
// error box names the printer and why, and no page file is left.
TEST(Spooler, RefusedJobIsAnErrorAndLeavesNoFile) {
    const struct {
        const char* Fault;
        const char* Before; // a CUPS command run on the queue before printing
        bool RemoveWhileDialogOpen;
        QString Reason;
    } cases[] = {
        {"rejecting", "cupsreject", false, "навбат топшириқларни қабул қилмаяпти"},
        {"stopped", "cupsdisable", false, "навбат тўхтатилган"},
        {"removed", nullptr, true, ""},
    };
    for (const auto& c : cases) {
        const TRefusingQueue queue;
        if (queue.Output.isEmpty()) {
            GTEST_SKIP() << "No test print queues: make test sets them up when it runs as root.";
        }
        ASSERT_FALSE(queue.Name.isEmpty()) << "lpadmin could not add the test's queue";
        if (c.Before != nullptr) {
            ASSERT_TRUE(CupsCommand(QString::fromLatin1(c.Before), {queue.Name})) << c.Fault;
        }
        const QStringList before = PdfsIn(queue.Output);
        TQueueFixture f({queue.Name, queue.Output});
        if (c.RemoveWhileDialogOpen) {
            f.Desktop.AfterPrintDialog = [&queue] {
                CupsCommand(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue.Name});
            };
        }
        QTest::mouseClick(f.Form->Button1, Qt::LeftButton);
        ASSERT_EQ(f.Desktop.Errors.size(), 1) << c.Fault;
        const QString prefix =
            QStringLiteral("\"%1\" принтери саҳифани қабул қилмади: ").arg(queue.Name);
        EXPECT_TRUE(f.Desktop.Errors[0].startsWith(prefix + c.Reason))
            << c.Fault << ": " << f.Desktop.Errors[0].toStdString();
        EXPECT_GT(f.Desktop.Errors[0].size(), prefix.size() + 1) << c.Fault;
        EXPECT_TRUE(f.Current.Files().isEmpty()) << c.Fault;
        QThread::msleep(1000);
        EXPECT_EQ(PdfsIn(queue.Output), before) << c.Fault;
    }
}

// Qt's engine hands the document to CUPS when it ends; the spooler's no is caught there too.
TEST(Spooler, RefusalWhenTheDocumentEndsIsAnError) {
    const TRefusingQueue queue;
    if (queue.Output.isEmpty()) {
        GTEST_SKIP() << "No test print queues: make test sets them up when it runs as root.";
    }
    ASSERT_FALSE(queue.Name.isEmpty());
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue.Name);
    CheckQueueTakesJobs(printer);
    ASSERT_TRUE(CupsCommand(QStringLiteral("cupsreject"), {queue.Name}));
    QPainter painter(&printer);
    painter.drawText(100, 100, QStringLiteral("x"));
    painter.end();
    try {
        CheckJobAccepted(printer);
        ADD_FAILURE() << "a rejected job passed";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            QStringLiteral("\"%1\" принтери саҳифани қабул қилмади: ").arg(queue.Name)))
            << e.what();
    }
}

// A queue whose paper is Letter unless the job asks for another, as many are (cups-pdf told so, and
// an HP laser's PPD as CUPS sets it up, its job kept as the printer would get it): page one, page
// two and the calibration sheet each go out on A4, portrait, with every text in its place, page
// two's date of issue at the foot included, and the laser is told A4 in its own job language. The
// previews show the A4 sheet too, though the dialog was left at the queue's Letter.
TEST(Spooler, EveryPageIsA4OnAQueueWhoseDefaultIsLetter) {
    for (const char* which : {"Letter", "VendorLetter"}) {
        const TTestQueue queue = TestQueue(QString::fromLatin1(which));
        if (queue.Name.isEmpty()) {
            GTEST_SKIP() << "No test print queues: make test sets them up when it runs as root.";
        }
        SCOPED_TRACE(which);
        TQueueFixture f(queue);
        f.Printer().setPrinterName(queue.Name);
        f.Printer().setPageSize(QPrinterInfo(f.Printer()).defaultPageSize());
        ASSERT_EQ(f.Printer().pageLayout().pageSize().id(), QPageSize::Letter);
        f.Desktop.OnDialog = [](QDialog& shown) {
            const QPageLayout sheet = dynamic_cast<TPagePreview&>(shown).PageLayout();
            EXPECT_EQ(sheet.pageSize().id(), QPageSize::A4) << sheet.pageSize().key().toStdString();
            EXPECT_EQ(sheet.orientation(), QPageLayout::Portrait);
            return false;
        };
        f.Form->PreviewPageOneItem->trigger();
        f.Form->PreviewPageTwoItem->trigger();
        EXPECT_EQ(f.Desktop.DialogsShown, 2);

        const TPageLayout pageOne = BuildPageOne(f.PageOneShown());
        const TPageLayout pageTwo = BuildPageTwo(ToYearMonthDay(f.Form->DateTimePicker3->date()),
                                                 {f.Form->Image2->Bytes()});
        const struct {
            const char* Name;
            std::function<void()> Request;
            const TPageLayout* Layout;
        } pages[] = {
            {"page one", [&f] { QTest::mouseClick(f.Form->Button1, Qt::LeftButton); }, &pageOne},
            {"page two", [&f] { QTest::mouseClick(f.Form->Button2, Qt::LeftButton); }, &pageTwo},
            {"calibration sheet", [&f] { f.Form->CalibrationSheetItem->trigger(); }, nullptr},
        };
        for (const auto& page : pages) {
            SCOPED_TRACE(page.Name);
            const QString job = f.Job(page.Request);
            ASSERT_FALSE(job.isEmpty());
            const QSizeF size = PdfPageSize(job);
            EXPECT_TRUE(IsA4Portrait(size)) << size.width() << " x " << size.height() << " pt";
            if (queue.Name.endsWith(u"VendorLetter")) {
                QFile file(job);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_TRUE(file.readAll().contains("@PJL SET PAPER=A4\n"));
            }
            if (page.Layout != nullptr) {
                TPrintedPage(job, kPaperDpi, kSheet)
                    .ExpectTextsAt(*page.Layout, PrintableCorner(f.Printer()), 4);
            }
        }
    }
}

// A label printer has no A4 sheet: whichever page is asked of it, printed or previewed, the error
// box says so in the window's language, and nothing goes to the printer or into the register.
TEST(Spooler, APrinterWithoutA4SaysSoAndPrintsNothing) {
    const TLabelQueue queue;
    if (queue.Output.isEmpty()) {
        GTEST_SKIP() << "No test print queues: make test sets them up when it runs as root.";
    }
    ASSERT_FALSE(queue.Name.isEmpty()) << "lpadmin could not add the test's queue";
    const QString uzbek = QStringLiteral("\"NotaryPolisLabels\" принтерида A4 варақ йўқ, полис "
                                         "бланки эса A4 ўлчамида: ҳеч нарса чоп этилмади.");
    const QString russian = QStringLiteral("У принтера \"NotaryPolisLabels\" нет листа A4, а бланк "
                                           "полиса формата A4: ничего не напечатано.");
    const struct {
        const char* Name;
        bool Russian;
        std::function<void(TQueueFixture&)> Request;
    } cases[] = {
        {"page one", false,
         [](TQueueFixture& f) { QTest::mouseClick(f.Form->Button1, Qt::LeftButton); }},
        {"page two", true,
         [](TQueueFixture& f) { QTest::mouseClick(f.Form->Button2, Qt::LeftButton); }},
        {"calibration sheet", true,
         [](TQueueFixture& f) { f.Form->CalibrationSheetItem->trigger(); }},
        {"page one's preview", false,
         [](TQueueFixture& f) { f.Form->PreviewPageOneItem->trigger(); }},
        {"page two's preview", true,
         [](TQueueFixture& f) { f.Form->PreviewPageTwoItem->trigger(); }},
    };
    // A queue of that name may have had jobs before.
    const QString newestJob = NewestJobAttribute(queue.Name, "job-id");
    for (const auto& c : cases) {
        TQueueFixture f({queue.Name, queue.Output});
        if (c.Russian) {
            TFormDriver::Choose(f.Form->ComboBox2, 1);
            TFormDriver::Choose(f.Form->ComboBox1, 0);
            f.Calculate();
        }
        f.Printer().setPrinterName(queue.Name);
        const std::size_t recorded = TRegisterStore(RegisterConnectionFromSettings()).All().size();
        c.Request(f);
        EXPECT_EQ(f.Desktop.Errors, QStringList{c.Russian ? russian : uzbek}) << c.Name;
        EXPECT_EQ(f.Desktop.DialogsShown, 0) << c.Name;
        EXPECT_TRUE(f.RegisterCaughtUp()) << c.Name;
        EXPECT_EQ(TRegisterStore(RegisterConnectionFromSettings()).All().size(), recorded)
            << c.Name;
        EXPECT_TRUE(f.Current.Files().isEmpty()) << c.Name;
    }
    EXPECT_EQ(NewestJobAttribute(queue.Name, "job-id"), newestJob) << "a job reached the queue";
}

// An alignment saved for a printer while the test runs.
class TSavedAlignment {
  public:
    TSavedAlignment(QString printer, const TPrinterAlignment& alignment)
        : printer_(std::move(printer)) {
        TAlignmentSettings().Save(printer_, alignment);
    }
    ~TSavedAlignment() {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("notary-polis"),
                  QStringLiteral("printer-alignment"))
            .remove(QStringLiteral("printers/") + printer_);
    }
    TSavedAlignment(const TSavedAlignment&) = delete;
    TSavedAlignment& operator=(const TSavedAlignment&) = delete;

  private:
    QString printer_;
};

// Texts past the edge are named for the printer the operator chose in the dialog, with its
// alignment, after the dialog and before the page is sent: not for the printer it offered first.
TEST(Spooler, TextsPastTheEdgeAreNamedForTheChosenPrinter) {
    const TTestQueue moved = TestQueue(300);
    const TTestQueue plain = TestQueue(600);
    if (moved.Name.isEmpty()) {
        GTEST_SKIP() << "No test print queues: make test sets them up when it runs as root.";
    }
    const TSavedAlignment alignment(moved.Name, {.OffsetXMm = 20, .ScaleXPercent = 3});
    const struct {
        const TTestQueue& Offered;
        const TTestQueue& Chosen;
        QStringList Messages;
    } cases[] = {
        {plain, moved, {"Варақ четидан чиқиб кетади: суғуртачи номи. Барибир чоп этилсинми?"}},
        {moved, plain, {}},
    };
    for (const auto& c : cases) {
        TQueueFixture f(c.Chosen);
        f.Printer().setPrinterName(c.Offered.Name);
        qsizetype shownBeforeChoosing = -1;
        f.Desktop.AfterPrintDialog = [&f, &shownBeforeChoosing] {
            shownBeforeChoosing = f.Desktop.Questions.size();
        };
        const auto printed = f.Print(f.Form->Button1);
        EXPECT_NE(printed, nullptr) << c.Chosen.Name.toStdString();
        EXPECT_EQ(shownBeforeChoosing, 0) << c.Chosen.Name.toStdString();
        EXPECT_EQ(f.Desktop.Questions, c.Messages) << c.Chosen.Name.toStdString();
    }
}

// Page one sealed and printed through the queues as an office prints it, the queue's own PDF
// scanned at 150 and 300 dpi: its seal reads back genuine, on a 300 and a 600 dpi printer.
TEST(Spooler, ASealedPageOneReadsBackGenuineFromItsScans) {
    const TSealedOffice office;
    for (const int dpi : {300, 600}) {
        const TTestQueue queue = TestQueue(dpi);
        if (queue.Name.isEmpty()) {
            GTEST_SKIP() << "No test print queues: make test sets them up when it runs as root.";
        }
        TQueueFixture f(queue);
        const QString pdf = f.Job([&f] { QTest::mouseClick(f.Form->Button1, Qt::LeftButton); });
        ASSERT_FALSE(pdf.isEmpty()) << dpi;
        for (const int scan : {150, 300}) {
            const TPolicyCheck check = CheckPolicyPicture(Scanned(pdf, scan), {});
            EXPECT_EQ(check.Reading.Verdict, TSealVerdict::Genuine) << dpi << " " << scan;
            ASSERT_TRUE(check.Reading.Fields);
            EXPECT_EQ(check.Reading.Fields->PremiumTiyin, 223000000u);
        }
    }
}

} // namespace
