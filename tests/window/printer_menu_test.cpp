// The printer menu: the alignment dialog, the calibration sheet and the two previews.
#include "window/form_driver.h"

#include "layout/page_one.h"
#include "printing/print_job.h"
#include "register_store/connection/register_store.h"
#include "support/printed_page.h"
#include "support/scratch_directory.h"
#include "window/alignment_dialog.h"
#include "window/page_preview.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kLongRequisites =
    QStringLiteral("МФО 00123, \"Намуна банк\" АТБ Чилонзор филиали, Тошкент ш., Чилонзор т., "
                   "Бунёдкор шоҳ кўчаси, 45-уй, 12-хонадон, тел. 71 000-00-00");

// A calculated worked example whose prints go into a PDF file of their own.
struct TMenuFixture : TFormDriver {
    TScratchDirectory Current;
    QTemporaryDir Output;

    TMenuFixture() {
        Desktop.PdfOutput = Output.filePath(QStringLiteral("printed.pdf"));
        FillNotary();
        Choose(Form->ComboBox1, 0);
        Calculate();
    }
    bool Printed() const { return QFileInfo::exists(Desktop.PdfOutput); }
};

// The printer menu and the register beside the exit item, in the window's language.
TEST(PrinterMenu, SitsBesideExitInTheWindowsLanguage) {
    TFormDriver d;
    const auto items = [&d] {
        return QStringList{d.Form->PrinterMenu->title(), d.Form->AlignmentItem->text(),
                           d.Form->CalibrationSheetItem->text(), d.Form->PreviewPageOneItem->text(),
                           d.Form->PreviewPageTwoItem->text()};
    };
    EXPECT_EQ(d.Form->MainMenu1->actions().indexOf(d.Form->N1), 0);
    EXPECT_EQ(d.Form->MainMenu1->actions().indexOf(d.Form->PrinterMenu->menuAction()), 1);
    EXPECT_EQ(d.Form->MainMenu1->actions().indexOf(d.Form->RegisterMenu->menuAction()), 2);
    EXPECT_EQ(d.Form->RegisterMenu->title(), u"Реестр");
    EXPECT_EQ(items(), (QStringList{"Принтер", "Принтерни тўғрилаш", "Калибровка варағи",
                                    "1-бетни олдиндан кўриш", "2-бетни олдиндан кўриш"}));
    TFormDriver::Choose(d.Form->ComboBox2, 1);
    EXPECT_EQ(items(), (QStringList{"Принтер", "Выравнивание принтера", "Калибровочный лист",
                                    "Просмотр 1-й страницы", "Просмотр 2-й страницы"}));
}

// What the operator saves for a printer is there after the program is started again.
TEST(PrinterMenu, AlignmentSavedInTheDialogOutlivesTheWindow) {
    QString printer;
    {
        TFormDriver d;
        d.Desktop.OnDialog = [&printer](QDialog& shown) {
            auto& dialog = dynamic_cast<TAlignmentDialog&>(shown);
            // Where no print queue is installed, one is offered for the test's sake.
            if (dialog.Printer->count() == 0) {
                dialog.Printer->addItem(QStringLiteral("Office laser"));
            }
            printer = dialog.Printer->currentText();
            EXPECT_DOUBLE_EQ(dialog.OffsetX->value(), 0);
            dialog.OffsetX->setValue(2.0);
            dialog.OffsetY->setValue(-1.5);
            dialog.ScaleX->setValue(0.5);
            dialog.ScaleY->setValue(-3.5); // beyond the range: held at its end
            return true;
        };
        d.Form->AlignmentItem->trigger();
        EXPECT_EQ(d.Desktop.DialogsShown, 1);
        const QString current = AlignmentKey(*d.Form->PrintDialog1->printer());
        if (!current.isEmpty()) {
            EXPECT_EQ(printer, current); // the print dialog's printer comes first
        }
    }
    TFormDriver restarted;
    restarted.Desktop.OnDialog = [&printer](QDialog& shown) {
        auto& dialog = dynamic_cast<TAlignmentDialog&>(shown);
        if (dialog.Printer->findText(printer) < 0) {
            dialog.Printer->addItem(printer);
        }
        dialog.Printer->setCurrentText(printer);
        EXPECT_DOUBLE_EQ(dialog.OffsetX->value(), 2.0);
        EXPECT_DOUBLE_EQ(dialog.OffsetY->value(), -1.5);
        EXPECT_DOUBLE_EQ(dialog.ScaleX->value(), 0.5);
        EXPECT_DOUBLE_EQ(dialog.ScaleY->value(), -3);
        dialog.OffsetX->setValue(5); // cancelled: not saved
        return false;
    };
    restarted.Form->AlignmentItem->trigger();
    const auto saved = TAlignmentSettings().Read(printer);
    EXPECT_DOUBLE_EQ(saved.Alignment.OffsetXMm, 2.0);
    EXPECT_TRUE(restarted.Desktop.Errors.isEmpty());
}

// A requisites line too long for the sheet is named before page one is sent, with the question
// whether to print all the same: yes prints it, no spends no form.
TEST(PrinterMenu, TextsPastTheEdgeAreNamedBeforePrintingPageOne) {
    TMenuFixture f;
    TFormDriver::Retype(f.Form->LabeledEdit5, kLongRequisites);
    QTest::mouseClick(f.Form->Button1, Qt::LeftButton);
    EXPECT_EQ(f.Desktop.Questions, QStringList{"Варақ четидан чиқиб кетади: нотариус реквизитлари. "
                                               "Барибир чоп этилсинми?"});
    EXPECT_TRUE(f.Desktop.Messages.isEmpty());
    EXPECT_EQ(f.Desktop.Dialogs.size(), 1);
    EXPECT_TRUE(f.Printed());

    TMenuFixture declined;
    declined.Desktop.AnswerYes = false;
    TFormDriver::Retype(declined.Form->LabeledEdit5, kLongRequisites);
    QTest::mouseClick(declined.Form->Button1, Qt::LeftButton);
    EXPECT_EQ(declined.Desktop.Questions.size(), 1);
    EXPECT_EQ(declined.Desktop.Dialogs.size(), 1);
    EXPECT_FALSE(declined.Printed());
    EXPECT_TRUE(declined.Desktop.Errors.isEmpty());

    TMenuFixture russian;
    TFormDriver::Choose(russian.Form->ComboBox2, 1);
    TFormDriver::Choose(russian.Form->ComboBox1, 0);
    russian.Calculate();
    TFormDriver::Retype(russian.Form->LabeledEdit5, kLongRequisites);
    TFormDriver::Retype(russian.Form->LabeledEdit4, kLongRequisites);
    QTest::mouseClick(russian.Form->Button1, Qt::LeftButton);
    EXPECT_EQ(russian.Desktop.Questions,
              QStringList{"Выходит за край листа: имя нотариуса, реквизиты нотариуса. Всё равно "
                          "печатать?"});

    TMenuFixture fits;
    QTest::mouseClick(fits.Form->Button1, Qt::LeftButton);
    EXPECT_TRUE(fits.Desktop.Questions.isEmpty());
    EXPECT_TRUE(fits.Printed());
}

// The preview shows the page the print would make and writes nothing; printing from it is the
// usual request.
TEST(PrinterMenu, PreviewMarksWhatRunsPastTheEdgeAndPrintsTheUsualWay) {
    const struct {
        bool PageOne;
        bool Print;
        std::vector<std::size_t> PastEdge;
    } cases[] = {
        {true, false, {3}},
        {true, true, {3}},
        {false, false, {}},
        {false, true, {}},
    };
    for (const auto& c : cases) {
        TMenuFixture f;
        TFormDriver::Retype(f.Form->LabeledEdit5, kLongRequisites);
        bool previewed = false;
        f.Desktop.OnDialog = [&](QDialog& shown) {
            auto& preview = dynamic_cast<TPagePreview&>(shown);
            previewed = true;
            EXPECT_EQ(preview.PastEdge(), c.PastEdge);
            EXPECT_EQ(preview.windowTitle(),
                      c.PageOne ? u"Полис 1-бет: олдиндан кўриш" : u"Полис 2-бет: олдиндан кўриш");
            preview.show();
            preview.View->updatePreview();
            EXPECT_EQ(preview.View->pageCount(), 1);
            EXPECT_TRUE(f.Current.Files().isEmpty());
            return c.Print;
        };
        (c.PageOne ? f.Form->PreviewPageOneItem : f.Form->PreviewPageTwoItem)->trigger();
        const std::string name =
            std::string(c.PageOne ? "page one" : "page two") + (c.Print ? ", printed" : "");
        EXPECT_TRUE(previewed) << name;
        EXPECT_TRUE(f.Desktop.Errors.isEmpty()) << name << f.Desktop.Errors.join(' ').toStdString();
        EXPECT_EQ(f.Desktop.Dialogs.size(), c.Print ? 1 : 0) << name;
        EXPECT_EQ(f.Printed(), c.Print) << name;
        EXPECT_TRUE(f.Current.Files().isEmpty()) << name;
    }
}

// Page one's preview is offered only while page one can be printed, as its button is shown, and
// either preview's Print prints only what the page's button would: nothing before calculating,
// nor once a change has cleared the figures, even one made while the preview is open; after
// calculating, the page, and page one recorded in the register as its button records it.
TEST(PrinterMenu, PreviewsPrintOnlyWhatTheirButtonsWould) {
    enum class TFigures { NotCalculated, Cleared, ClearedWhileOpen, Calculated };
    const struct {
        const char* Name;
        bool PageOne;
        TFigures Figures;
        bool Offered, PrintOffered, Printed;
    } cases[] = {
        {"page one, not calculated", true, TFigures::NotCalculated, false, false, false},
        {"page one, figures cleared", true, TFigures::Cleared, false, false, false},
        {"page one, cleared while open", true, TFigures::ClearedWhileOpen, true, true, false},
        {"page one, calculated", true, TFigures::Calculated, true, true, true},
        {"page two, not calculated", false, TFigures::NotCalculated, true, false, false},
        {"page two, figures cleared", false, TFigures::Cleared, true, false, false},
        {"page two, cleared while open", false, TFigures::ClearedWhileOpen, true, true, false},
        {"page two, calculated", false, TFigures::Calculated, true, true, true},
    };
    const auto records = [] { return TRegisterStore(RegisterConnectionFromSettings()).All(); };
    for (const auto& c : cases) {
        TFormDriver d;
        const TScratchDirectory current;
        const QTemporaryDir output;
        d.Desktop.PdfOutput = output.filePath(QStringLiteral("printed.pdf"));
        d.FillNotary();
        TFormDriver::Choose(d.Form->ComboBox1, 0);
        if (c.Figures != TFigures::NotCalculated) {
            d.Calculate();
        }
        if (c.Figures == TFigures::Cleared) {
            TFormDriver::Retype(d.Form->LabeledEdit9, QStringLiteral("224000"));
        }
        bool shown = false, printOffered = false;
        d.Desktop.OnDialog = [&](QDialog& dialog) {
            shown = true;
            printOffered = dynamic_cast<TPagePreview&>(dialog).Print->isEnabled();
            if (c.Figures == TFigures::ClearedWhileOpen) {
                TFormDriver::Retype(d.Form->LabeledEdit9, QStringLiteral("224000"));
            }
            return true;
        };
        // What an earlier window printed and left in the journal goes in first.
        ASSERT_TRUE(d.RegisterCaughtUp()) << c.Name;
        const std::size_t before = records().size();
        QAction* const item = c.PageOne ? d.Form->PreviewPageOneItem : d.Form->PreviewPageTwoItem;
        EXPECT_EQ(item->isEnabled(), c.Offered) << c.Name;
        item->trigger();
        EXPECT_EQ(shown, c.Offered) << c.Name;
        EXPECT_EQ(printOffered, c.PrintOffered) << c.Name;
        EXPECT_TRUE(d.Desktop.Errors.isEmpty())
            << c.Name << d.Desktop.Errors.join(' ').toStdString();
        EXPECT_EQ(d.Desktop.Dialogs.size(), c.Printed ? 1 : 0) << c.Name;
        EXPECT_EQ(QFileInfo::exists(d.Desktop.PdfOutput), c.Printed) << c.Name;
        EXPECT_TRUE(d.RegisterCaughtUp()) << c.Name;
        const auto after = records();
        ASSERT_EQ(after.size(), before + (c.Printed && c.PageOne ? 1 : 0)) << c.Name;
        if (after.size() > before) {
            EXPECT_EQ(after.front().SumDisplay, u"223 000 000") << c.Name;
            EXPECT_EQ(after.front().PremiumDisplay, u"2 230 000") << c.Name;
        }
    }
}

// Printed through the same path as page one: a box's ink where each field's text would start.
TEST(PrinterMenu, CalibrationSheetHasABoxAtEveryField) {
    TMenuFixture f;
    f.Form->CalibrationSheetItem->trigger();
    ASSERT_TRUE(f.Printed());
    EXPECT_EQ(PdfPageCount(f.Desktop.PdfOutput), 1);
    EXPECT_TRUE(f.Current.Files().isEmpty());
    QPrinter& printer = *f.Form->PrintDialog1->printer();
    const int dpi = printer.resolution();
    const QPoint origin = printer.pageLayout().paintRectPixels(dpi).topLeft();
    const TPrintedPage printed(f.Desktop.PdfOutput, dpi,
                               QSize(origin.x() + kPageWidth, origin.y() + kPageHeight));
    for (const TPageItem& field : BuildPageOne(f.PageOneShown()).Items) {
        const QPoint corner = origin + QPoint(field.X, field.Y);
        // The box's top-left corner (the rasteriser may smooth its first row or column away),
        // and its top line a box's width on.
        const QRect ink = printed.InkIn(QRect(corner - QPoint(2, 2), QSize(8, 8)));
        EXPECT_LE((ink.topLeft() - corner).manhattanLength(), 2) << field.X << "," << field.Y;
        EXPECT_FALSE(printed.InkIn(QRect(corner + QPoint(200, 0), QSize(4, 4))).isEmpty())
            << field.X << "," << field.Y;
    }
}

} // namespace
