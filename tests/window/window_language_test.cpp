#include "window/form_driver.h"

#include "support/qt_messages.h"
#include "support/scratch_directory.h"
#include "texts/messages.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

// The window's language is every box's language: a printer that cannot print is said in the
// language chosen last, whichever it was before.
TEST(WindowLanguage, TheProgramsMessagesFollowTheWindow) {
    TFormDriver d;
    TScratchDirectory current;
    d.Desktop.PdfOutput = QStringLiteral("/nonexistent-dir/printed.pdf");
    const struct {
        TLanguage Language;
        QString Expected;
    } cases[] = {
        {TLanguage::Russian,
         QStringLiteral("Принтер \"/nonexistent-dir/printed.pdf\" не смог напечатать страницу.")},
        {TLanguage::Uzbek,
         QStringLiteral("\"/nonexistent-dir/printed.pdf\" принтери саҳифани чоп эта олмади.")},
    };
    for (const auto& c : cases) {
        TFormDriver::Choose(d.Form->ComboBox2, static_cast<int>(c.Language));
        d.FillNotary();
        TFormDriver::Choose(d.Form->ComboBox1, 0);
        d.Calculate();
        ASSERT_TRUE(d.PrintButtonsShown());
        d.Desktop.Errors.clear();
        {
            const TExpectedQtWarning refused(QStringLiteral("QPainter::begin(): Returned false"));
            QTest::mouseClick(d.Form->Button1, Qt::LeftButton);
        }
        EXPECT_EQ(d.Desktop.Errors, QStringList{c.Expected});
    }
}

// Qt's own texts come from Qt's translations: Russian for both windows, as Qt has no Uzbek. The
// print dialog is made again for a new language, on the same printer and with what it offered.
TEST(WindowLanguage, QtsOwnDialogsSpeakRussianAndKeepTheirSettings) {
    TFormDriver d;
    TScratchDirectory current;
    QTemporaryDir output;
    EXPECT_EQ(d.Form->PrintDialog1->windowTitle(), QStringLiteral("Печать"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));

    d.Desktop.PdfOutput = output.filePath(QStringLiteral("printed.pdf"));
    d.FillNotary();
    TFormDriver::Choose(d.Form->ComboBox1, 0);
    d.Calculate();
    QTest::mouseClick(d.Form->Button1, Qt::LeftButton);
    ASSERT_TRUE(d.Desktop.Errors.isEmpty()) << d.Desktop.Errors.join(' ').toStdString();
    QPrinter* const printer = d.Form->PrintDialog1->printer();

    TFormDriver::Choose(d.Form->ComboBox2, static_cast<int>(TLanguage::Russian));
    EXPECT_EQ(d.Form->PrintDialog1->windowTitle(), QStringLiteral("Печать"));
    EXPECT_EQ(d.Form->PrintDialog1->printer(), printer);
    EXPECT_EQ(printer->outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer->outputFileName(), d.Desktop.PdfOutput);
    d.Desktop.PdfOutput.clear();
    TFormDriver::Choose(d.Form->ComboBox1, 0);
    d.Calculate();
    d.Desktop.ConfirmPrint = false;
    QTest::mouseClick(d.Form->Button1, Qt::LeftButton);
    ASSERT_EQ(d.Desktop.Dialogs.size(), 2);
    const auto& again = d.Desktop.Dialogs[1];
    EXPECT_EQ(again.Options,
              QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile);
    EXPECT_EQ(again.MinPage, 1);
    EXPECT_EQ(again.MaxPage, 1);
    EXPECT_EQ(again.FromPage, 1);
    EXPECT_EQ(again.ToPage, 1);
}

} // namespace
