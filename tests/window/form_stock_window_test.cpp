// The forms of strict accountability as the operator meets them: the form offered when page one
// is printed, a batch received and a form written off from the forms menu, and the usage report
// shown, printed, and exported as PDF and CSV. The register is the default SQLite file, in a data
// folder of each test's own.
#include "window/form_driver.h"

#include "form_stock/form_batch.h"
#include "form_stock/stock_report_rows.h"
#include "register_store/connection/register_store.h"
#include "register_store/journal/register_journal.h"
#include "register_store/stock/form_stock_calls.h"
#include "register_store/stock/form_stock_store.h"
#include "register_store/store_fixture.h"
#include "support/csv_reader.h"
#include "support/own_register.h"
#include "support/printed_page.h"
#include "support/qt_messages.h"
#include "support/scratch_directory.h"
#include "texts/messages.h"
#include "window/form_stock_dialogs.h"
#include "window/stock_report_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono;

// A window over a register of its own, printing page one into a PDF file.
struct TStockFixture : TOwnRegister, TFormDriver {
    TScratchDirectory Current;
    QTemporaryDir Output;
    // Shown in each number dialog: the series and number offered.
    QStringList Offers;

    TStockFixture() {
        Desktop.PdfOutput = Output.filePath(QStringLiteral("printed.pdf"));
        FillNotary();
        Choose(Form->ComboBox1, 0);
        Calculate();
    }

    // Prints page one; in each number dialog the stand-in operator types the next of `typed`
    // (the offer kept where that is empty), or cancels when none is left.
    void PrintPageOne(QStringList typed = {QString()}) {
        Desktop.OnDialog = [this, typed](QDialog& dialog) mutable {
            auto* numbering = dynamic_cast<TFormNumberDialog*>(&dialog);
            if (numbering == nullptr || typed.isEmpty()) {
                return false;
            }
            Offers << numbering->Series->currentText() + u' ' + numbering->Number->text();
            if (const QString number = typed.takeFirst(); !number.isEmpty()) {
                Retype(numbering->Number, number);
            }
            return true;
        };
        QTest::mouseClick(Form->Button1, Qt::LeftButton);
        EXPECT_TRUE(RegisterCaughtUp()) << Form->RegisterBacklog->toolTip().toStdString();
    }
};

TEST(FormNumbering, WithNoStockReceivedNothingIsAskedAndNoNumberRecorded) {
    TStockFixture f;
    f.PrintPageOne();
    EXPECT_EQ(f.Desktop.DialogsShown, 0);
    EXPECT_TRUE(f.Desktop.Errors.isEmpty()) << f.Desktop.Errors.join(' ').toStdString();
    const auto records = RegisteredRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].FormSeries, u"");
    EXPECT_EQ(records[0].FormNumber, u"");
}

TEST(FormNumbering, TheLowestFormInStockIsOfferedAndTheOneTypedTaken) {
    TStockFixture f;
    ReceiveBatch(u"АБ", u"0012345", u"0012350");
    // Confirmed as offered; then the form actually loaded typed; then one already used typed,
    // refused, and the next offered and confirmed.
    f.PrintPageOne();
    f.PrintPageOne({QStringLiteral("12349")});
    f.PrintPageOne({QStringLiteral("0012345"), QString()});
    EXPECT_TRUE(f.Desktop.Errors.isEmpty()) << f.Desktop.Errors.join(' ').toStdString();
    EXPECT_EQ(f.Offers, QStringList({QStringLiteral("АБ 0012345"), QStringLiteral("АБ 0012346"),
                                     QStringLiteral("АБ 0012346"), QStringLiteral("АБ 0012346")}));
    EXPECT_EQ(f.Desktop.Messages, QStringList{QStringLiteral("АБ серияли 0012345 бланкаси омборда "
                                                             "эмас: у аллақачон берилган")});
    const auto records = RegisteredRecords();
    ASSERT_EQ(records.size(), 3u);
    // Newest first.
    EXPECT_EQ(records[0].FormNumber, u"0012346");
    EXPECT_EQ(records[1].FormNumber, u"0012349");
    EXPECT_EQ(records[2].FormNumber, u"0012345");
    for (const TPolicyRecord& record : records) {
        EXPECT_EQ(record.FormSeries, u"АБ");
    }
    EXPECT_EQ(WithStock([](TFormStockStore& s) { return s.NextInStock(u"АБ"); }),
              (TFormNumber{12347, 7}));
}

// The form offered, taken by another workstation while the dialog was open: the operator is told
// and offered the next.
TEST(FormNumbering, AFormTakenMeanwhileIsSaidAndTheNextOffered) {
    TStockFixture f;
    ReceiveBatch(u"АБ", u"01", u"05");
    bool taken = false;
    f.Desktop.OnDialog = [&](QDialog& dialog) {
        auto& numbering = dynamic_cast<TFormNumberDialog&>(dialog);
        f.Offers << numbering.Number->text();
        if (!taken) {
            taken = true;
            WithStock([](TFormStockStore& stock) {
                return stock.Claim(u"АБ", {1, 2}, 2020y / May / 27);
            });
        }
        return true;
    };
    QTest::mouseClick(f.Form->Button1, Qt::LeftButton);
    EXPECT_TRUE(f.RegisterCaughtUp());
    EXPECT_EQ(f.Offers, QStringList({QStringLiteral("01"), QStringLiteral("02")}));
    EXPECT_EQ(f.Desktop.Messages,
              QStringList{QStringLiteral("АБ серияли 01 бланкасини шу орада бошқа компьютер "
                                         "олди: кейингиси таклиф қилинади")});
    EXPECT_EQ(RegisteredRecords().at(0).FormNumber, u"02");
}

// Cancelled, nothing is printed and no form spent; a page the printer never took gives its form
// back to stock.
TEST(FormNumbering, NoFormIsSpentWhenNothingIsPrinted) {
    TStockFixture f;
    ReceiveBatch(u"АБ", u"01", u"05");
    f.PrintPageOne({});
    EXPECT_EQ(f.Desktop.DialogsShown, 1);
    EXPECT_FALSE(QFileInfo::exists(f.Desktop.PdfOutput));
    EXPECT_TRUE(RegisteredRecords().empty());

    f.Desktop.PdfOutput = QStringLiteral("/nonexistent-dir/printed.pdf");
    {
        const TExpectedQtWarning refused(QStringLiteral("QPainter::begin(): Returned false"));
        f.PrintPageOne();
    }
    EXPECT_EQ(f.Desktop.Errors.size(), 1);
    EXPECT_TRUE(RegisteredRecords().empty());
    EXPECT_EQ(WithStock([](TFormStockStore& s) { return s.NextInStock(u"АБ"); }),
              (TFormNumber{1, 2}));
}

// A number typed without its zeros and refused is said as it is printed on the form.
TEST(FormNumbering, ARefusedNumberIsSaidAsPrinted) {
    TStockFixture f;
    ReceiveBatch(u"АБ", u"0000001", u"0000005");
    f.PrintPageOne();
    f.PrintPageOne({QStringLiteral("1"), QStringLiteral("9")});
    EXPECT_EQ(f.Desktop.Messages,
              QStringList({QStringLiteral("АБ серияли 0000001 бланкаси омборда эмас: у аллақачон "
                                          "берилган"),
                           QStringLiteral("АБ серияли 0000009 бланкаси қабул қилинмаган")}));
}

// The register held by another workstation while the form is claimed: the window gives up after
// its wait and prints nothing, and the claim, answered after that, leaves no form issued.
TEST(FormNumbering, AClaimAnsweredAfterTheWindowGaveUpLeavesTheFormInStock) {
    TStockFixture f;
    ReceiveBatch(u"АБ", u"01", u"05");
    std::optional<TDirectConnection> holder;
    f.Desktop.OnDialog = [&holder](QDialog&) {
        holder.emplace(RegisterConnectionFromSettings());
        const QSqlError error = holder->Exec(QStringLiteral("BEGIN IMMEDIATE"));
        EXPECT_EQ(error.type(), QSqlError::NoError) << error.text().toStdString();
        return true;
    };
    QTest::mouseClick(f.Form->Button1, Qt::LeftButton);
    ASSERT_EQ(f.Desktop.Errors.size(), 1);
    EXPECT_TRUE(f.Desktop.Errors[0].startsWith(
        ToQString(Messages().RegisterNotAnswering).section(u'%', 0, 0)))
        << f.Desktop.Errors[0].toStdString();
    holder->Exec(QStringLiteral("ROLLBACK"));
    holder.reset();
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            return WithStock([](TFormStockStore& s) { return s.NextInStock(u"АБ"); }) ==
                   TFormNumber{1, 2};
        },
        20000));
    EXPECT_FALSE(QFileInfo::exists(f.Desktop.PdfOutput));
    EXPECT_TRUE(RegisteredRecords().empty());
}

// Another program of the account that ended (killed) after it claimed a form: before its page
// was recorded the form goes back at the next start; after, the operator's answer decides.
TEST(FormNumbering, AFormClaimedByAProgramThatEndedGoesBackUnlessItCameOut) {
    struct TCase {
        const char* Name;
        bool Recorded, CameOut;
    };
    for (const TCase c :
         {TCase{"killed between the claim and its record", false, false},
          TCase{"no form came out", true, false}, TCase{"the form came out", true, true}}) {
        SCOPED_TRACE(c.Name);
        const TOwnRegister own;
        ReceiveBatch(u"АБ", u"01", u"05");
        const std::string uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        {
            TRegisterJournal ended(TRegisterJournal::DefaultPath());
            ended.Claiming({uid, u"АБ", {1, 2}});
            WithStock([&uid](TFormStockStore& stock) {
                return stock.Claim(u"АБ", {1, 2}, 2020y / May / 27, uid);
            });
            if (c.Recorded) {
                TPolicyRecord record = Record(u"Каримов", "2027-03-19T09:00:00Z");
                record.Uid = uid;
                record.FormSeries = u"АБ";
                record.FormNumber = u"01";
                ended.BeingPrinted(record);
            }
        }
        TFormDriver d([&c](TRecordingDesktop& desktop) { desktop.AnswerYes = c.CameOut; });
        EXPECT_EQ(d.Desktop.Questions.size(), c.Recorded ? 1 : 0);
        ASSERT_TRUE(d.RegisterCaughtUp());
        const TFormNumber next = c.CameOut ? TFormNumber{2, 2} : TFormNumber{1, 2};
        EXPECT_TRUE(QTest::qWaitFor(
            [&next] {
                return WithStock([](TFormStockStore& s) { return s.NextInStock(u"АБ"); }) == next;
            },
            20000));
        const auto records = RegisteredRecords();
        ASSERT_EQ(records.size(), c.CameOut ? 1u : 0u);
        if (c.CameOut) {
            EXPECT_EQ(records[0].FormNumber, u"01");
        }
        EXPECT_TRUE(d.Desktop.Errors.isEmpty()) << d.Desktop.Errors.join(' ').toStdString();
    }
}

// From the forms menu: a batch received, a misfed form spoiled (the one just printed offered), the
// next print on the next form, and the report of all of it.
TEST(FormStockMenu, ReceiveSpoilAndReport) {
    TStockFixture f;
    f.Desktop.OnDialog = [](QDialog& dialog) {
        auto& receive = dynamic_cast<TReceiveDialog&>(dialog);
        TFormDriver::Retype(receive.Series, QStringLiteral("АБ"));
        TFormDriver::Retype(receive.First, QStringLiteral("0012345"));
        TFormDriver::Retype(receive.Last, QStringLiteral("0012354"));
        TFormDriver::Retype(receive.DeliveryNote, QStringLiteral("17"));
        TFormDriver::Retype(receive.ReceivedBy, QStringLiteral("Каримова"));
        receive.Ok->click();
        return receive.result() == QDialog::Accepted;
    };
    f.Form->ReceiveFormsItem->trigger();
    f.PrintPageOne();
    f.Desktop.OnDialog = [](QDialog& dialog) {
        auto& writeOff = dynamic_cast<TWriteOffDialog&>(dialog);
        EXPECT_EQ(writeOff.Series->text(), QStringLiteral("АБ"));
        EXPECT_EQ(writeOff.Number->text(), QStringLiteral("0012345"));
        TFormDriver::Retype(writeOff.Reason, QStringLiteral("замялся"));
        writeOff.Ok->click();
        return writeOff.result() == QDialog::Accepted;
    };
    f.Form->WriteOffItem->trigger();
    f.PrintPageOne();
    ASSERT_TRUE(f.Desktop.Errors.isEmpty()) << f.Desktop.Errors.join(' ').toStdString();

    f.Desktop.OnDialog = [](QDialog& dialog) {
        auto& report = dynamic_cast<TStockReportWindow&>(dialog);
        EXPECT_EQ(report.From->date(), QDate(2020, 5, 1));
        EXPECT_EQ(report.To->date(), QDate(2020, 5, 27));
        const auto item = [&report](int row, int column) {
            return report.Table->item(row, column)->text();
        };
        EXPECT_EQ(item(1, 1), QStringLiteral("Қабул қилинди"));
        EXPECT_EQ(item(1, 3), QStringLiteral("0012345–0012354"));
        EXPECT_EQ(item(2, 3), QStringLiteral("0012346"));
        EXPECT_EQ(item(3, 3), QStringLiteral("0012345"));
        EXPECT_EQ(item(6, 2), QStringLiteral("8"));
        EXPECT_EQ(item(7, 5), QStringLiteral("замялся"));
        return false;
    };
    f.Form->StockReportItem->trigger();
    // Receiving, writing off, two number dialogs and the report.
    EXPECT_EQ(f.Desktop.DialogsShown, 5);
}

// A batch the register refuses, or one typed without its delivery note or receiver, is refused
// over the receiving dialog, which stays open with what was typed; put right, it is received.
TEST(FormStockMenu, TheReceivingDialogStaysOpenWithItsEntriesWhenRefused) {
    TStockFixture f;
    ReceiveBatch(u"АБ", u"0012345", u"0012354");
    const struct {
        int Language;
        QString Note, ReceivedBy, Error;
    } cases[] = {
        {0, QStringLiteral("18"), QStringLiteral("Каримова"),
         QStringLiteral("Партия қабул қилинмади: АБ серияли 0012350–0012354 бланкалари "
                        "2020-05-01 куни 17-сонли юк хати билан аллақачон қабул қилинган.")},
        {0, QString(), QString(),
         QStringLiteral("Партия қабул қилинмади: Юк хати рақами, Қабул қилган ёзилмаган.")},
        {1, QStringLiteral("18"), QStringLiteral(" "),
         QStringLiteral("Партия не принята: не заполнено: Принял.")},
        {1, QString(), QStringLiteral("Каримова"),
         QStringLiteral("Партия не принята: не заполнено: Номер накладной.")},
    };
    for (const auto& c : cases) {
        TFormDriver::Choose(f.Form->ComboBox2, c.Language);
        f.Desktop.Errors.clear();
        f.Desktop.OnDialog = [&c, &f](QDialog& dialog) {
            auto& receive = dynamic_cast<TReceiveDialog&>(dialog);
            TFormDriver::Retype(receive.Series, QStringLiteral("АБ"));
            TFormDriver::Retype(receive.First, QStringLiteral("0012350"));
            TFormDriver::Retype(receive.Last, QStringLiteral("0012360"));
            TFormDriver::Retype(receive.DeliveryNote, c.Note);
            TFormDriver::Retype(receive.ReceivedBy, c.ReceivedBy);
            receive.Ok->click();
            EXPECT_EQ(f.Desktop.Errors, QStringList{c.Error});
            EXPECT_NE(receive.result(), QDialog::Accepted) << c.Error.toStdString();
            EXPECT_EQ(
                QStringList({receive.Series->text(), receive.First->text(), receive.Last->text(),
                             receive.DeliveryNote->text(), receive.ReceivedBy->text()}),
                QStringList({QStringLiteral("АБ"), QStringLiteral("0012350"),
                             QStringLiteral("0012360"), c.Note, c.ReceivedBy}));
            return false;
        };
        f.Form->ReceiveFormsItem->trigger();
        EXPECT_EQ(WithStock([](TFormStockStore& s) { return s.Batches(); }).size(), 1u);
    }

    // Put right in the dialog still open: received.
    f.Desktop.Errors.clear();
    f.Desktop.OnDialog = [&f](QDialog& dialog) {
        auto& receive = dynamic_cast<TReceiveDialog&>(dialog);
        TFormDriver::Retype(receive.Series, QStringLiteral("АБ"));
        TFormDriver::Retype(receive.First, QStringLiteral("0012350"));
        TFormDriver::Retype(receive.Last, QStringLiteral("0012360"));
        TFormDriver::Retype(receive.DeliveryNote, QStringLiteral("18"));
        TFormDriver::Retype(receive.ReceivedBy, QStringLiteral("Каримова"));
        receive.Ok->click();
        EXPECT_EQ(f.Desktop.Errors.size(), 1);
        TFormDriver::Retype(receive.First, QStringLiteral("0012355"));
        receive.Ok->click();
        return receive.result() == QDialog::Accepted;
    };
    f.Form->ReceiveFormsItem->trigger();
    EXPECT_EQ(f.Desktop.Errors.size(), 1);
    const auto batches = WithStock([](TFormStockStore& s) { return s.Batches(); });
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[1].Range(), (TNumberRange{12355, 12360, 7}));
}

// A write-off refused is said over the dialog, which keeps the form typed for the reason to be
// added.
TEST(FormStockMenu, TheWriteOffDialogStaysOpenWithItsEntriesWhenRefused) {
    TStockFixture f;
    ReceiveBatch(u"АБ", u"0012345", u"0012354");
    f.Desktop.OnDialog = [&f](QDialog& dialog) {
        auto& writeOff = dynamic_cast<TWriteOffDialog&>(dialog);
        TFormDriver::Retype(writeOff.Series, QStringLiteral("АБ"));
        TFormDriver::Retype(writeOff.Number, QStringLiteral("0012347"));
        writeOff.Ok->click();
        EXPECT_EQ(f.Desktop.Errors, QStringList{QStringLiteral("Бланка бузилиш сабабини ёзинг.")});
        EXPECT_NE(writeOff.result(), QDialog::Accepted);
        EXPECT_EQ(writeOff.Series->text(), QStringLiteral("АБ"));
        EXPECT_EQ(writeOff.Number->text(), QStringLiteral("0012347"));
        TFormDriver::Retype(writeOff.Reason, QStringLiteral("замялся"));
        writeOff.Ok->click();
        return writeOff.result() == QDialog::Accepted;
    };
    f.Form->WriteOffItem->trigger();
    EXPECT_EQ(f.Desktop.Errors.size(), 1);
    const auto forms = WithStock([](TFormStockStore& s) { return s.Forms(); });
    const auto spoiled = std::find_if(forms.begin(), forms.end(), [](const TStockForm& form) {
        return form.State == TFormState::Spoiled;
    });
    ASSERT_NE(spoiled, forms.end());
    EXPECT_EQ(spoiled->Value, 12347);
    EXPECT_EQ(spoiled->SpoiledReason, u"замялся");
}

// The report's period is typed as the main window's dates are: clicked into the day and typed
// whole.
TEST(StockReportWindow, ThePeriodIsTyped) {
    const TOwnRegister data;
    ReceiveBatch(u"АБ", u"0012345", u"0012354");
    TRecordingDesktop desktop;
    TRegisterCalls calls(RegisterConnectionFromSettings());
    TFormStockCalls stock(calls);
    TStockReportWindow window(nullptr, stock, desktop, TLanguage::Russian, 2027y / March / 31);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const struct {
        QDateEdit* Picker;
        QString Typed;
        QDate Expected;
    } cases[] = {
        {window.From, QStringLiteral("15.02.2020"), QDate(2020, 2, 15)},
        {window.To, QStringLiteral("30/05/2020"), QDate(2020, 5, 30)},
    };
    for (const auto& c : cases) {
        auto* inner = c.Picker->findChild<QLineEdit*>();
        ASSERT_NE(inner, nullptr);
        QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(4, inner->height() / 2));
        QTest::keyClicks(QApplication::focusWidget(), c.Typed);
        EXPECT_EQ(c.Picker->date(), c.Expected) << c.Typed.toStdString();
    }
    EXPECT_EQ(window.Report().From, 2020y / February / 15);
    EXPECT_EQ(window.Report().To, 2020y / May / 30);
    EXPECT_EQ(window.Report().Series.at(0).Line(TStockLine::Received).Quantity, 10);
}

// The report as the accountant gets it: a PDF on A4 with the insurer's name, read back with
// pdftotext, and a CSV read back apart from its writer; the printout goes to the printer chosen.
TEST(StockReportWindow, PdfCsvAndPrintoutHoldTheReport) {
    const TOwnRegister data;
    ReceiveBatch(u"АБ", u"0012345", u"0012354");
    WithStock([](TFormStockStore& stock) {
        stock.Claim(u"АБ", {12345, 7}, 2027y / March / 2);
        stock.MarkSpoiled({u"АБ", {12345, 7}}, u"=замялся", 2027y / March / 3);
        return 0;
    });
    TRecordingDesktop desktop;
    QTemporaryDir output;
    TRegisterCalls calls(RegisterConnectionFromSettings());
    TFormStockCalls stock(calls);
    TStockReportWindow window(nullptr, stock, desktop, TLanguage::Russian, 2027y / March / 31);
    EXPECT_EQ(window.From->date(), QDate(2027, 3, 1));

    desktop.SaveAs = output.filePath(QStringLiteral("report.pdf"));
    QTest::mouseClick(window.Pdf, Qt::LeftButton);
    ASSERT_TRUE(desktop.Messages.isEmpty()) << desktop.Messages.join(' ').toStdString();
    const QSizeF page = PdfPageSize(desktop.SaveAs);
    EXPECT_TRUE(IsA4Portrait(page.transposed())) << page.width() << " x " << page.height();
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {desktop.SaveAs, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    for (const QString& expected :
         {ToQString(installation::InsurerNameLine),
          QStringLiteral("Отчёт об использовании бланков строгой отчётности"),
          QStringLiteral("с 2027-03-01 по 2027-03-31"), QStringLiteral("Остаток на конец"),
          QStringLiteral("0012346–0012354"), QStringLiteral("=замялся")}) {
        EXPECT_TRUE(text.contains(expected))
            << expected.toStdString() << " in " << text.toStdString();
    }

    desktop.SaveAs = output.filePath(QStringLiteral("report.csv"));
    QTest::mouseClick(window.Csv, Qt::LeftButton);
    QFile csv(desktop.SaveAs);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const auto rows = ReadCsv(FromUtf8(bytes.mid(3).toStdString()));
    ASSERT_EQ(rows.size(), StockReportRows(window.Report(), TLanguage::Russian).size());
    ASSERT_EQ(rows.size(), 2u + kStockLines + 1u);
    EXPECT_EQ(rows[0][1], u"с 2027-03-01 по 2027-03-31");
    EXPECT_EQ(rows[2 + static_cast<std::size_t>(TStockLine::Start)][3], u"0012345–0012354");
    EXPECT_EQ(rows[2 + kStockLines][5], u"'=замялся");

    desktop.PdfOutput = output.filePath(QStringLiteral("printed.pdf"));
    QTest::mouseClick(window.Print, Qt::LeftButton);
    ASSERT_EQ(desktop.Dialogs.size(), 1);
    EXPECT_GE(PdfPageCount(desktop.PdfOutput), 1);
}

} // namespace
