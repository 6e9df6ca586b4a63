#pragma once

#include "monthly_report/monthly_figures.h"
#include "platform/qt_conversions.h"
#include "policy/choices.h"

#include <QDialog>

#include <chrono>
#include <vector>

class QChart;
class QChartView;
class QComboBox;
class QDateEdit;
class QPagedPaintDevice;
class QPainter;
class QPushButton;
class QTableWidget;
class TDesktop;
class TRegisterCalls;
struct TMonthBreakdown;

// The month's figures for a range of months (the last twelve first): a bar chart of the premiums
// of each month and the table of its policies issued and spoiled, premiums and average premium
// under it, then the month chosen by territory and by tariff; every sum the database's. Printed
// on A4 and exported as PDF (the chart drawn as vectors) and CSV, in the window's language.
class TMonthlyReportWindow : public QDialog {
  public:
    TMonthlyReportWindow(QWidget* parent, TRegisterCalls& store, TDesktop& desktop,
                         TLanguage language, std::chrono::year_month_day today);

    QDateEdit* From;
    QDateEdit* To;
    QChartView* Chart;
    QTableWidget* Months;
    QComboBox* Month;
    QTableWidget* ByTerritory;
    QTableWidget* ByTariff;
    QPushButton* Print;
    QPushButton* Pdf;
    QPushButton* Csv;
    QPushButton* Close;

    const std::vector<TMonthFigures>& Figures() const { return figures_; }
    void PrintReport();
    void ExportPdf();
    void ExportCsv();

  private:
    // The months' figures read again, and the chart and the tables drawn from them.
    void Reload();
    // The month chosen by territory and by tariff.
    void ReloadMonth();
    void DrawChart();
    // The chart of the months' premiums, for the window or for a page.
    QChart* MakeChart() const;
    // The tables as rows: the months', then the month's by territory and by tariff.
    std::vector<std::vector<std::u16string>> MonthTable() const;
    std::vector<std::vector<std::u16string>> TerritoryTable() const;
    std::vector<std::vector<std::u16string>> TariffTable() const;
    // The report on pages of A4: the title, the chart as vectors and the months' table under it;
    // then the month chosen by territory and by tariff.
    void Render(QPagedPaintDevice& device) const;

    TRegisterCalls& store_;
    TDesktop& desktop_;
    TLanguage language_;
    TUtcOffsetAt localOffset_ = LocalUtcOffsets();
    std::vector<std::chrono::year_month> months_;
    std::vector<TMonthFigures> figures_;
    std::vector<TBreakdownLine> byTerritory_, byTariff_;
};
