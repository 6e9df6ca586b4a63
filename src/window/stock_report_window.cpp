#include "stock_report_window.h"

#include "form_stock/stock_report_rows.h"
#include "installation.h"
#include "platform/date_picker.h"
#include "platform/desktop.h"
#include "platform/private_files.h"
#include "platform/qt_conversions.h"
#include "register_store/stock/form_stock_calls.h"
#include "texts/language_texts.h"
#include "texts/messages.h"
#include "texts/stock_texts.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include <stdexcept>

// The stock is read in the member initialisers and no reference to it is kept, so changes made to
// it while the window is open do not show. The day passed in also stays fixed for the window's
// life.
TStockReportWindow::TStockReportWindow(QWidget* parent, TFormStockCalls& stock, TDesktop& desktop,
                                       TLanguage language, std::chrono::year_month_day today)
    : QDialog(parent), desktop_(desktop), language_(language), batches_(stock.Batches()),
      forms_(stock.Forms()), today_(today) {
    const TStockTexts& texts = StockTexts(language);
    setWindowTitle(ToQString(texts.ReportTitle));
    resize(1000, 600);
    auto* column = new QVBoxLayout(this);
    auto* period = new QHBoxLayout;
    const auto dateEdit = [this, language](std::u16string_view caption, QDate date) {
        auto* edit = new TDatePicker(this);
        edit->setDate(date);
        edit->SetNotTakenMessage(ToQString(LanguageTexts(language).DateNotTakenMessage));
        edit->setAccessibleName(ToQString(caption));
        return edit;
    };
    const QDate day = ToQDate(today);
    period->addWidget(new QLabel(ToQString(texts.FromCaption), this));
    // The period opens as the current month so far: on 17 March it runs from 1 March to 17 March.
    From = dateEdit(texts.FromCaption, QDate(day.year(), day.month(), 1));
    period->addWidget(From);
    period->addWidget(new QLabel(ToQString(texts.ToCaption), this));
    To = dateEdit(texts.ToCaption, day);
    period->addWidget(To);
    period->addStretch();
    column->addLayout(period);
    Table = new QTableWidget(this);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    column->addWidget(Table);
    auto* buttons = new QDialogButtonBox(this);
    Print = buttons->addButton(ToQString(texts.PrintButton), QDialogButtonBox::ActionRole);
    Pdf = buttons->addButton(ToQString(texts.PdfButton), QDialogButtonBox::ActionRole);
    Csv = buttons->addButton(ToQString(texts.CsvButton), QDialogButtonBox::ActionRole);
    Close = buttons->addButton(ToQString(texts.CloseButton), QDialogButtonBox::RejectRole);
    column->addWidget(buttons);

    connect(Close, &QPushButton::clicked, this, &QDialog::reject);
    // Pairs each button with its member function, so that all three share one handler and its
    // catch.
    for (const auto& [button, action] : {std::pair{Print, &TStockReportWindow::PrintReport},
                                         std::pair{Pdf, &TStockReportWindow::ExportPdf},
                                         std::pair{Csv, &TStockReportWindow::ExportCsv}}) {
        connect(button, &QPushButton::clicked, this, [this, action] {
            // No exception may cross Qt's event dispatch.
            try {
                (this->*action)();
            } catch (const std::exception& e) {
                // The helpers above turn their texts into UTF-8 with toStdString, so the message
                // is read back as UTF-8.
                desktop_.ShowMessage(this, QString::fromUtf8(e.what()));
            }
        });
    }
    // Connected after both dates are set and the table exists: Rebuild reads both dates and writes
    // to the table, and the call below is then the one build at opening.
    connect(From, &QDateEdit::dateChanged, this, &TStockReportWindow::Rebuild);
    connect(To, &QDateEdit::dateChanged, this, &TStockReportWindow::Rebuild);
    Rebuild();
}

void TStockReportWindow::Rebuild() {
    report_ = BuildStockReport(batches_, forms_, ToYearMonthDay(From->date()),
                               ToYearMonthDay(To->date()), today_);
    const auto rows = StockReportRows(report_, language_);
    // The title row is the window's; the heading row the table's.
    Table->clear();
    Table->setColumnCount(static_cast<int>(kStockReportColumns));
    // Row 0 is the title and row 1 the heading, so five report rows make three table rows. The
    // rows must number at least two, as the heading is read from row 1 without a check.
    Table->setRowCount(static_cast<int>(rows.size()) - 2);
    QStringList heading;
    for (const std::u16string& cell : rows[1]) {
        heading << ToQString(cell);
    }
    // The labels are set at every rebuild because clear() drops the headers along with the cells.
    Table->setHorizontalHeaderLabels(heading);
    for (std::size_t row = 2; row < rows.size(); ++row) {
        for (std::size_t cell = 0; cell < rows[row].size(); ++cell) {
            // The table takes ownership of each item. Report row 2 lands in table row 0.
            Table->setItem(static_cast<int>(row - 2), static_cast<int>(cell),
                           new QTableWidgetItem(ToQString(rows[row][cell])));
        }
    }
    Table->resizeColumnsToContents();
}

// Lays the stored report out as HTML and prints it on whichever device is given, a printer or a
// PDF writer. Row 0 must hold at least two cells, which become the heading and the line under it;
// row 1 gives the table's header cells and the rest its body.
void TStockReportWindow::Render(QPagedPaintDevice& device) const {
    const auto rows = StockReportRows(report_, language_);
    // The three texts go in with a single arg() call, so a "%2" inside the first is not taken for
    // a place to fill. They are escaped because a "<" or "&" in a name would otherwise be read as
    // markup.
    QString html =
        QStringLiteral("<p>%1</p><h3>%2</h3><p>%3</p>"
                       "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">")
            .arg(ToQString(installation::InsurerNameLine).toHtmlEscaped(),
                 ToQString(rows[0][0]).toHtmlEscaped(), ToQString(rows[0][1]).toHtmlEscaped());
    for (std::size_t row = 1; row < rows.size(); ++row) {
        html += QStringLiteral("<tr>");
        for (const std::u16string& cell : rows[row]) {
            html += (row == 1 ? QStringLiteral("<th>%1</th>") : QStringLiteral("<td>%1</td>"))
                        .arg(ToQString(cell).toHtmlEscaped());
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    // Set before printing, as the document is paged by the device's size. For a printer this comes
    // after the print dialog, so A4 landscape replaces the paper chosen there.
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(QPageLayout::Landscape);
    QTextDocument document;
    document.setHtml(html);
    document.print(&device);
}

void TStockReportWindow::PrintReport() {
    QPrinter printer(QPrinter::HighResolution);
    // The dialog writes the operator's choices into the printer it was given; when it is
    // cancelled, nothing is rendered.
    QPrintDialog dialog(&printer, this);
    if (!desktop_.ExecPrintDialog(dialog)) {
        return;
    }
    Render(printer);
}

void TStockReportWindow::ExportPdf() {
    const QString path = desktop_.SaveFileName(this, QStringLiteral("forms-report.pdf"));
    if (path.isEmpty()) {
        return;
    }
    QSaveFile file(path);
    OpenPrivately(file);
    {
        QPdfWriter writer(&file);
        writer.setTitle(ToQString(StockTexts(language_).ReportTitle));
        Render(writer);
    }
    CommitWhole(file);
}

void TStockReportWindow::ExportCsv() {
    const QString path = desktop_.SaveFileName(this, QStringLiteral("forms-report.csv"));
    if (path.isEmpty()) {
        return;
    }
    const std::string csv = StockReportCsv(report_, language_);
    QSaveFile file(path);
    OpenPrivately(file);
    if (file.write(csv.data(), static_cast<qint64>(csv.size())) !=
        static_cast<qint64>(csv.size())) {
        throw std::runtime_error(
            ToQString(messages::ErrorWritingFile).arg(path, file.errorString()).toStdString());
    }
    CommitWhole(file);
}
