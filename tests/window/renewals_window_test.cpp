// The policies due for renewal as the operator meets them: the label beside the menu at start,
// the list, its export and print, and a renewal filled into the window, calculated and printed
// into the register linked to the policy it renews.
#include "window/form_driver.h"

#include "register_store/connection/register_store.h"
#include "register_store/store_fixture.h"
#include "support/csv_reader.h"
#include "support/own_register.h"
#include "support/scratch_directory.h"
#include "window/renewals_window.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

// A policy of the register as an earlier print left it: one year in the city, base 223000 and
// tariff 1, which calculates to 223 000 000 and 2 230 000.
TPolicyRecord Issued(std::u16string name, std::u16string requisites, TPolicyTerm term,
                     TTerritory territory, year_month_day start, year_month_day end) {
    TPolicyRecord r = Record(std::move(name), "2026-01-10T09:00:00Z");
    r.NotaryRequisites = std::move(requisites);
    r.Language = TLanguage::Uzbek;
    r.BaseAmountText = u"223000";
    r.TariffText = u"1";
    r.Term = term;
    r.Territory = territory;
    r.StartDate = start;
    r.EndDate = end;
    r.IssueDate = start;
    r.SumDisplay = u"223 000 000";
    r.PremiumDisplay = u"2 230 000";
    r.Workstation = u"office-7";
    return r;
}

// The list's cell as shown, and its colour.
QString Cell(const TRenewalsWindow& w, int row, int column) {
    return w.Table->model()->index(row, column).data().toString();
}
QColor Colour(const TRenewalsWindow& w, int row, int column) {
    return w.Table->model()->index(row, column).data(Qt::ForegroundRole).value<QColor>();
}
int Rows(const TRenewalsWindow& w) {
    return w.Table->model()->rowCount();
}

// The window over a register of its own holding `policies` before it opens, on `today`.
struct TRenewalFixture {
    TOwnRegister Own;
    TScratchDirectory Current;
    QTemporaryDir Output;
    std::vector<TPolicyRecord> Old;
    std::unique_ptr<TFormDriver> Driver;

    TRenewalFixture(std::vector<TPolicyRecord> policies, year_month_day today) {
        {
            TRegisterStore store(RegisterConnectionFromSettings());
            for (TPolicyRecord& r : policies) {
                store.Add(r);
            }
        }
        Old = std::move(policies);
        Driver = std::make_unique<TFormDriver>([&](TRecordingDesktop& desktop) {
            desktop.TodayDate = today;
            desktop.PdfOutput = Output.filePath(QStringLiteral("printed.pdf"));
        });
    }
    TForm1& Form() { return *Driver->Form; }
    TRecordingDesktop& Desktop() { return Driver->Desktop; }

    // Opens the list and gives what `look` finds in it; renews the policy named `renew` when
    // given.
    void InTheList(const std::function<void(TRenewalsWindow&)>& look,
                   const std::optional<std::u16string>& renew = std::nullopt) {
        Desktop().OnDialog = [&](QDialog& shown) {
            auto& w = dynamic_cast<TRenewalsWindow&>(shown);
            look(w);
            if (!renew) {
                return false;
            }
            for (int row = 0; row < Rows(w); ++row) {
                if (Cell(w, row, 0).toStdU16String() == *renew) {
                    w.Table->setCurrentIndex(w.Table->model()->index(row, 0));
                    QTest::mouseClick(w.Renew, Qt::LeftButton);
                    return w.result() == QDialog::Accepted;
                }
            }
            ADD_FAILURE() << "not in the list";
            return false;
        };
        Form().RenewalsItem->trigger();
    }
};

TEST(Renewals, TheListAndTheLabelBesideTheMenuInBothLanguages) {
    const year_month_day today = 2027y / January / 4;
    TRenewalFixture f({Issued(u"Каримов", u"ИНН 301234567", TPolicyTerm::OneYear, TTerritory::City,
                              2026y / February / 1, 2027y / January / 31),
                       Issued(u"Алиев", u"МФО 00123", TPolicyTerm::ThreeMonths,
                              TTerritory::District, 2026y / September / 26, 2026y / December / 25),
                       Issued(u"Собиров", u"МФО 00123", TPolicyTerm::OneYear, TTerritory::City,
                              2026y / March / 1, 2027y / February / 28)},
                      today);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return f.Form().RenewalsDue->text() == u"30 кун ичида 2 та полис тугайди";
    })) << f.Form().RenewalsDue->text().toStdString();
    TFormDriver::Choose(f.Form().ComboBox2, static_cast<int>(TLanguage::Russian));
    EXPECT_EQ(f.Form().RenewalsDue->text(), u"30 дней: истекают 2 полиса");
    // Shown whole beside the menu, not cut to the width of the text before.
    EXPECT_GE(f.Form().RenewalsDue->width(), f.Form().RenewalsDue->sizeHint().width());
    EXPECT_TRUE(f.Form().RenewalsDue->isVisible());

    QTemporaryDir exportDir;
    f.Desktop().SaveAs = exportDir.filePath(QStringLiteral("renewals.csv"));
    f.InTheList([&](TRenewalsWindow& w) {
        EXPECT_EQ(w.Days->currentText(), u"в течение 30 дней");
        ASSERT_EQ(Rows(w), 2);
        EXPECT_EQ(w.Table->model()->headerData(3, Qt::Horizontal).toString(), u"Дата окончания");
        // By end date, the one passed in red.
        EXPECT_EQ(Cell(w, 0, 0), u"Алиев");
        EXPECT_EQ(Cell(w, 0, 2), u"Район");
        EXPECT_EQ(Cell(w, 0, 3), u"2026-12-25");
        EXPECT_EQ(Colour(w, 0, 3), QColor(0xC0, 0x00, 0x00));
        EXPECT_EQ(Cell(w, 1, 0), u"Каримов");
        EXPECT_NE(Colour(w, 1, 3), QColor(0xC0, 0x00, 0x00));
        EXPECT_EQ(Cell(w, 1, 4), u"2230000");
        EXPECT_EQ(Cell(w, 1, 5), u"office-7");
        EXPECT_EQ(w.TotalsLabel->text(), u"Полисов: 2, сумма премий: 4460000");

        w.ExportCsv();
        QFile csv(f.Desktop().SaveAs);
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        const auto rows = ReadCsv(FromUtf8(csv.readAll().mid(3).toStdString()));
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0][0], u"Нотариус");
        EXPECT_EQ(rows[2], (std::vector<std::u16string>{u"Каримов", u"ИНН 301234567", u"Город",
                                                        u"2027-01-31", u"2230000", u"office-7"}));
        EXPECT_EQ(csv.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

        // Sixty days ahead bring the policy ending in February.
        TFormDriver::Choose(w.Days, 3);
        EXPECT_EQ(Rows(w), 3);
        EXPECT_EQ(Cell(w, 2, 0), u"Собиров");
        EXPECT_EQ(w.TotalsLabel->text(), u"Полисов: 3, сумма премий: 6690000");

        // Printed on A4, in the window's language.
        w.PrintList();
        QFile pdf(f.Desktop().PdfOutput);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    });
    EXPECT_TRUE(f.Desktop().Messages.isEmpty()) << f.Desktop().Messages.join(' ').toStdString();
    EXPECT_TRUE(f.Desktop().Errors.isEmpty()) << f.Desktop().Errors.join(' ').toStdString();
}

// Renewing fills the window from the policy with the new dates and calculates; printing page one
// records the new policy linked to the old one, which then leaves the list and the label.
TEST(Renewals, ARenewalIsFilledCalculatedAndRecordedLinked) {
    const struct {
        TPolicyTerm Term;
        TTerritory Territory;
        year_month_day OldStart, OldEnd, Today, Start, End;
    } cases[] = {
        // Ending on 31 January: from 1 February to 31 January.
        {TPolicyTerm::OneYear, TTerritory::City, 2026y / February / 1, 2027y / January / 31,
         2027y / January / 4, 2027y / February / 1, 2028y / January / 31},
        // Ending the day before the leap day: three months from it.
        {TPolicyTerm::ThreeMonths, TTerritory::District, 2027y / November / 29,
         2028y / February / 28, 2028y / February / 10, 2028y / February / 29, 2028y / May / 28},
        // Ending on the leap day: from 1 March.
        {TPolicyTerm::SixMonths, TTerritory::City, 2027y / August / 30, 2028y / February / 29,
         2028y / February / 20, 2028y / March / 1, 2028y / August / 31},
        // Passed ten days ago: from today.
        {TPolicyTerm::NineMonths, TTerritory::District, 2026y / March / 26, 2026y / December / 25,
         2027y / January / 4, 2027y / January / 4, 2027y / October / 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(IsoDate(c.OldEnd));
        TRenewalFixture f({Issued(u"Каримов Алишер", u"МФО 00123, ИНН 301234567", c.Term,
                                  c.Territory, c.OldStart, c.OldEnd)},
                          c.Today);
        TForm1& form = f.Form();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.RenewalsDue->text().isEmpty(); }));
        // Another state first: the renewal brings its own.
        TFormDriver::Retype(form.LabeledEdit4, QStringLiteral("someone else"));
        TFormDriver::Retype(form.LabeledEdit9, QStringLiteral("1"));
        f.InTheList([](TRenewalsWindow& w) { EXPECT_EQ(Rows(w), 1); }, u"Каримов Алишер");
        EXPECT_EQ(form.LabeledEdit4->text(), u"Каримов Алишер");
        EXPECT_EQ(form.LabeledEdit5->text(), u"МФО 00123, ИНН 301234567");
        EXPECT_EQ(form.LabeledEdit9->text(), u"223000");
        EXPECT_EQ(form.LabeledEdit2->text(), u"1");
        EXPECT_EQ(form.ComboBox1->currentIndex(), static_cast<int>(c.Territory));
        EXPECT_EQ(form.ComboBox3->currentIndex(), static_cast<int>(c.Term));
        EXPECT_EQ(ToYearMonthDay(form.DateTimePicker1->date()), c.Start);
        EXPECT_EQ(ToYearMonthDay(form.DateTimePicker2->date()), c.End);
        EXPECT_EQ(ToYearMonthDay(form.DateTimePicker3->date()), c.Today);
        ASSERT_TRUE(f.Driver->PrintButtonsShown());
        // The insured sum of the territory: the district's is half the city's.
        EXPECT_EQ(form.Label13->text(),
                  c.Territory == TTerritory::City ? u"223 000 000" : u"111 500 000");

        QTest::mouseClick(form.Button1, Qt::LeftButton);
        ASSERT_TRUE(f.Driver->RegisterCaughtUp());
        const std::vector<TPolicyRecord> records = RegisteredRecords();
        ASSERT_EQ(records.size(), 2u);
        const TPolicyRecord& renewal = records[0];
        EXPECT_EQ(renewal.RenewalOf, f.Old[0].Id);
        EXPECT_EQ(renewal.StartDate, c.Start);
        EXPECT_EQ(renewal.EndDate, c.End);
        EXPECT_EQ(renewal.IssueDate, c.Today);
        EXPECT_EQ(renewal.Term, c.Term);
        EXPECT_EQ(renewal.NotaryRequisites, f.Old[0].NotaryRequisites);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.RenewalsDue->text().isEmpty(); }))
            << form.RenewalsDue->text().toStdString();
        f.InTheList([](TRenewalsWindow& w) { EXPECT_EQ(Rows(w), 0); });

        // Printed again, it is a policy of its own.
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        ASSERT_TRUE(f.Driver->RegisterCaughtUp());
        EXPECT_EQ(RegisteredRecords().at(0).RenewalOf, 0);
        EXPECT_TRUE(f.Desktop().Errors.isEmpty()) << f.Desktop().Errors.join(' ').toStdString();
    }
}

// A notary's name typed over after renewing makes the print another notary's policy, not the
// renewal; and the list says to choose a policy before renewing.
TEST(Renewals, ANameTypedOverRenewsNothing) {
    TRenewalFixture f({Issued(u"Каримов", u"ИНН 301234567", TPolicyTerm::OneYear, TTerritory::City,
                              2026y / February / 1, 2027y / January / 31)},
                      2027y / January / 4);
    f.InTheList([&](TRenewalsWindow& w) {
        w.Table->setCurrentIndex(QModelIndex());
        QTest::mouseClick(w.Renew, Qt::LeftButton);
        EXPECT_EQ(f.Desktop().Messages,
                  QStringList{QStringLiteral("Рўйхатдан янгиланадиган полисни танланг.")});
        EXPECT_NE(w.result(), QDialog::Accepted);
    });
    f.InTheList([](TRenewalsWindow&) {}, u"Каримов");
    TFormDriver::Retype(f.Form().LabeledEdit4, QStringLiteral("Каримова"));
    QTest::mouseClick(f.Form().Button1, Qt::LeftButton);
    ASSERT_TRUE(f.Driver->RegisterCaughtUp());
    const std::vector<TPolicyRecord> records = RegisteredRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].NotaryName, u"Каримова");
    EXPECT_EQ(records[0].RenewalOf, 0);
}

} // namespace
