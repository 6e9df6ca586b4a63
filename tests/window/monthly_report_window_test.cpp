// The month's figures as the operator meets them: the chart and the table of the last twelve
// months, the month chosen by territory and by tariff, in both languages, and the PDF (read back:
// the chart's texts are there as text, drawn as vectors) and the CSV.
#include "window/form_driver.h"

#include "register_store/connection/register_store.h"
#include "register_store/store_fixture.h"
#include "support/csv_reader.h"
#include "support/own_register.h"
#include "support/scratch_directory.h"
#include "window/monthly_report_window.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

struct TMonthlyFixture {
    TOwnRegister Own;
    TScratchDirectory Current;
    std::unique_ptr<TFormDriver> Driver;

    TMonthlyFixture() {
        const struct {
            const char* Printed;
            TRecordStatus Status;
            TTerritory Territory;
            std::u16string_view Tariff, Premium;
        } policies[] = {
            {"2026-04-10T09:00:00Z", TRecordStatus::Issued, TTerritory::City, u"1", u"2 230 000"},
            {"2027-02-10T09:00:00Z", TRecordStatus::Issued, TTerritory::City, u"1", u"2 230 000"},
            {"2027-02-11T09:00:00Z", TRecordStatus::Issued, TTerritory::District, u"1",
             u"1 115 001"},
            {"2027-02-12T09:00:00Z", TRecordStatus::Spoiled, TTerritory::City, u"1", u"2 230 000"},
            {"2027-03-10T09:00:00Z", TRecordStatus::Issued, TTerritory::District, u"1,5",
             u"1 672 500"},
            // Before the last twelve months.
            {"2026-03-10T09:00:00Z", TRecordStatus::Issued, TTerritory::City, u"1", u"2 230 000"},
        };
        {
            TRegisterStore store(RegisterConnectionFromSettings());
            for (const auto& p : policies) {
                TPolicyRecord r = Record(u"Каримов", p.Printed);
                r.Status = p.Status;
                r.Territory = p.Territory;
                r.TariffText = p.Tariff;
                r.PremiumDisplay = p.Premium;
                store.Add(r);
            }
        }
        Driver = std::make_unique<TFormDriver>(
            [](TRecordingDesktop& desktop) { desktop.TodayDate = 2027y / March / 20; });
    }
};

std::vector<QString> Row(const QTableWidget& table, int row) {
    std::vector<QString> cells;
    for (int column = 0; column < table.columnCount(); ++column) {
        cells.push_back(table.item(row, column)->text());
    }
    return cells;
}

TEST(MonthlyReport, TheChartAndTheTablesOfTheLastTwelveMonths) {
    TMonthlyFixture f;
    TRecordingDesktop& desktop = f.Driver->Desktop;
    QTemporaryDir files;
    const auto look = [&](TMonthlyReportWindow& w) {
        ASSERT_EQ(w.Months->rowCount(), 12);
        EXPECT_EQ(w.Months->horizontalHeaderItem(4)->text(), u"Ўртача мукофот");
        EXPECT_EQ(Row(*w.Months, 0),
                  (std::vector<QString>{"2026-04", "1", "0", "2230000", "2230000.00"}));
        EXPECT_EQ(Row(*w.Months, 10),
                  (std::vector<QString>{"2027-02", "2", "1", "3345001", "1672500.50"}));
        EXPECT_EQ(Row(*w.Months, 5), (std::vector<QString>{"2026-09", "0", "0", "0", "0.00"}));
        // A bar for each month, as high as its premiums.
        const auto series = w.Chart->chart()->series();
        ASSERT_EQ(series.size(), 1);
        const QBarSet* bars = static_cast<QBarSeries*>(series[0])->barSets().at(0);
        ASSERT_EQ(bars->count(), 12);
        EXPECT_EQ(bars->at(10), 3345001.0);
        EXPECT_EQ(bars->at(11), 1672500.0);
        EXPECT_EQ(w.Chart->chart()->title(), u"Ойлар бўйича суғурта мукофотлари");
        // The month shown by territory and tariff is the last; February's when chosen.
        EXPECT_EQ(w.Month->currentText(), u"2027-03");
        EXPECT_EQ(Row(*w.ByTariff, 0), (std::vector<QString>{"1,5", "1", "1672500", "1672500.00"}));
        TFormDriver::Choose(w.Month, 10);
        ASSERT_EQ(w.ByTerritory->rowCount(), 2);
        EXPECT_EQ(Row(*w.ByTerritory, 0),
                  (std::vector<QString>{"Шахар", "1", "2230000", "2230000.00"}));
        EXPECT_EQ(Row(*w.ByTerritory, 1),
                  (std::vector<QString>{"Туман", "1", "1115001", "1115001.00"}));

        // From March 2026 the earlier policy comes in, a thirteenth month.
        w.From->setDate(QDate(2026, 3, 1));
        ASSERT_EQ(w.Months->rowCount(), 13);
        EXPECT_EQ(Row(*w.Months, 0)[3], "2230000");
        EXPECT_EQ(w.Month->currentText(), u"2027-02");

        desktop.SaveAs = files.filePath(QStringLiteral("months.csv"));
        w.ExportCsv();
        QFile csv(desktop.SaveAs);
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        const auto rows = ReadCsv(FromUtf8(csv.readAll().mid(3).toStdString()));
        ASSERT_GE(rows.size(), 14u);
        EXPECT_EQ(rows[12],
                  (std::vector<std::u16string>{u"2027-02", u"2", u"1", u"3345001", u"1672500.50"}));

        desktop.SaveAs = files.filePath(QStringLiteral("months.pdf"));
        w.ExportPdf();
        const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(desktop.SaveAs);
        ASSERT_TRUE(pdf);
        ASSERT_EQ(pdf->numPages(), 2);
        const std::unique_ptr<Poppler::Page> page = pdf->page(0);
        const QSizeF size = page->pageSizeF();
        // A4 landscape, in points.
        EXPECT_NEAR(size.width(), 842, 2);
        EXPECT_NEAR(size.height(), 595, 2);
        const QString text = page->text(QRectF());
        // The chart's own texts, the title and a month's label on its axis, come back as text:
        // the chart is drawn as vectors, not as a picture.
        EXPECT_TRUE(text.contains(u"Ойлар бўйича суғурта мукофотлари")) << text.toStdString();
        EXPECT_TRUE(text.contains(u"Мукофотлар, сўм")) << text.toStdString();
        EXPECT_GE(text.count(u"2027-02"), 2) << text.toStdString();
        EXPECT_TRUE(text.contains(u"1672500.50"));
        // The month chosen by territory and tariff, on the next page.
        const QString next = pdf->page(1)->text(QRectF());
        EXPECT_TRUE(next.contains(u"2027-02")) << next.toStdString();
        EXPECT_TRUE(next.contains(u"Туман")) << next.toStdString();
        EXPECT_TRUE(next.contains(u"1115001.00")) << next.toStdString();
    };
    desktop.OnDialog = [&](QDialog& shown) {
        look(dynamic_cast<TMonthlyReportWindow&>(shown));
        return false;
    };
    f.Driver->Form->MonthlyReportItem->trigger();
    EXPECT_TRUE(desktop.Messages.isEmpty()) << desktop.Messages.join(' ').toStdString();
    EXPECT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join(' ').toStdString();
}

TEST(MonthlyReport, InRussian) {
    TMonthlyFixture f;
    TFormDriver::Choose(f.Driver->Form->ComboBox2, static_cast<int>(TLanguage::Russian));
    EXPECT_EQ(f.Driver->Form->MonthlyReportItem->text(), u"Ежемесячный отчёт");
    f.Driver->Desktop.OnDialog = [](QDialog& shown) {
        auto& w = dynamic_cast<TMonthlyReportWindow&>(shown);
        EXPECT_EQ(w.windowTitle(), u"Ежемесячный отчёт");
        EXPECT_EQ(w.Months->horizontalHeaderItem(1)->text(), u"Выдано");
        EXPECT_EQ(w.Chart->chart()->title(), u"Страховые премии по месяцам");
        EXPECT_EQ(w.ByTerritory->item(0, 0)->text(), u"Район");
        return false;
    };
    f.Driver->Form->MonthlyReportItem->trigger();
}

} // namespace
