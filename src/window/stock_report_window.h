#pragma once

#include "form_stock/stock_report.h"
#include "policy/choices.h"

#include <QDialog>

#include <chrono>

class QPagedPaintDevice;
class QPushButton;
class QTableWidget;
class TDatePicker;
class TDesktop;
class TFormStockCalls;

// The usage report of the forms for a period, series by series, as the core builds it from the
// stock read once when the window opens: shown in a table, printed on A4 with the insurer's name,
// and exported as PDF and CSV, each file replaced only by a whole new one.
class TStockReportWindow : public QDialog {
  public:
    TStockReportWindow(QWidget* parent, TFormStockCalls& stock, TDesktop& desktop,
                       TLanguage language, std::chrono::year_month_day today);

    TDatePicker* From;
    TDatePicker* To;
    QTableWidget* Table;
    QPushButton* Print;
    QPushButton* Pdf;
    QPushButton* Csv;
    QPushButton* Close;

    const TStockReport& Report() const { return report_; }
    void PrintReport();
    void ExportPdf();
    void ExportCsv();

  private:
    void Rebuild();
    // The report as pages of A4, the insurer's name above it.
    void Render(QPagedPaintDevice& device) const;

    TDesktop& desktop_;
    TLanguage language_;
    std::vector<TFormBatch> batches_;
    std::vector<TStockForm> forms_;
    std::chrono::year_month_day today_;
    TStockReport report_;
};
