#include "monthly_report_window.h"

#include "installation.h"
#include "platform/desktop.h"
#include "platform/private_files.h"
#include "register_store/connection/register_calls.h"
#include "texts/messages.h"
#include "texts/monthly_texts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QValueAxis>

#include <stdexcept>

using namespace std::chrono;

namespace {

QDate FirstDay(year_month month) {
    return ToQDate(month / 1);
}

year_month MonthOf(const QDate& date) {
    const year_month_day day = ToYearMonthDay(date);
    return day.year() / day.month();
}

void Fill(QTableWidget& table, const std::vector<std::vector<std::u16string>>& rows) {
    table.clear();
    table.setColumnCount(static_cast<int>(rows[0].size()));
    table.setRowCount(static_cast<int>(rows.size()) - 1);
    QStringList heading;
    for (const std::u16string& cell : rows[0]) {
        heading << ToQString(cell);
    }
    table.setHorizontalHeaderLabels(heading);
    for (std::size_t row = 1; row < rows.size(); ++row) {
        for (std::size_t cell = 0; cell < rows[row].size(); ++cell) {
            auto* item = new QTableWidgetItem(ToQString(rows[row][cell]));
            if (cell > 0) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            table.setItem(static_cast<int>(row - 1), static_cast<int>(cell), item);
        }
    }
    table.resizeColumnsToContents();
}

QString TableHtml(const std::vector<std::vector<std::u16string>>& rows) {
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">");
    for (std::size_t row = 0; row < rows.size(); ++row) {
        html += QStringLiteral("<tr>");
        for (std::size_t cell = 0; cell < rows[row].size(); ++cell) {
            const QString text = ToQString(rows[row][cell]).toHtmlEscaped();
            html += row == 0   ? QStringLiteral("<th>%1</th>").arg(text)
                    : cell > 0 ? QStringLiteral("<td align=\"right\">%1</td>").arg(text)
                               : QStringLiteral("<td>%1</td>").arg(text);
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

// The premiums of a month in sums, for the bars' height alone: the table shows them exact.
double Sums(const std::string& tiyin) {
    return QString::fromStdString(tiyin).toDouble() / 100;
}

} // namespace

TMonthlyReportWindow::TMonthlyReportWindow(QWidget* parent, TRegisterCalls& store,
                                           TDesktop& desktop, TLanguage language,
                                           year_month_day today)
    : QDialog(parent), store_(store), desktop_(desktop), language_(language) {
    const TMonthlyTexts& texts = MonthlyTexts(language);
    setWindowTitle(ToQString(texts.Title));
    resize(1000, 760);
    auto* column = new QVBoxLayout(this);
    auto* range = new QHBoxLayout;
    const TMonthRange months = LastTwelveMonths(today);
    const auto monthEdit = [this](std::u16string_view caption, year_month month) {
        auto* edit = new QDateEdit(FirstDay(month), this);
        edit->setDisplayFormat(QStringLiteral("MM.yyyy"));
        edit->setAccessibleName(ToQString(caption));
        return edit;
    };
    range->addWidget(new QLabel(ToQString(texts.FromCaption), this));
    From = monthEdit(texts.FromCaption, months.First);
    range->addWidget(From);
    range->addWidget(new QLabel(ToQString(texts.ToCaption), this));
    To = monthEdit(texts.ToCaption, months.Last);
    range->addWidget(To);
    range->addStretch();
    column->addLayout(range);
    Chart = new QChartView(this);
    Chart->setRenderHint(QPainter::Antialiasing);
    Chart->setMinimumHeight(260);
    column->addWidget(Chart, 3);
    Months = new QTableWidget(this);
    Months->setEditTriggers(QAbstractItemView::NoEditTriggers);
    column->addWidget(Months, 2);
    auto* chosen = new QHBoxLayout;
    chosen->addWidget(new QLabel(ToQString(texts.MonthCaption), this));
    Month = new QComboBox(this);
    Month->setAccessibleName(ToQString(texts.MonthCaption));
    chosen->addWidget(Month);
    chosen->addStretch();
    column->addLayout(chosen);
    auto* breakdown = new QHBoxLayout;
    ByTerritory = new QTableWidget(this);
    ByTariff = new QTableWidget(this);
    for (QTableWidget* table : {ByTerritory, ByTariff}) {
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        breakdown->addWidget(table);
    }
    column->addLayout(breakdown, 1);
    auto* buttons = new QDialogButtonBox(this);
    Print = buttons->addButton(ToQString(texts.PrintButton), QDialogButtonBox::ActionRole);
    Pdf = buttons->addButton(ToQString(texts.PdfButton), QDialogButtonBox::ActionRole);
    Csv = buttons->addButton(ToQString(texts.CsvButton), QDialogButtonBox::ActionRole);
    Close = buttons->addButton(ToQString(texts.CloseButton), QDialogButtonBox::RejectRole);
    column->addWidget(buttons);

    connect(Close, &QPushButton::clicked, this, &QDialog::reject);
    const auto guarded = [this](auto action) {
        return [this, action] {
            // No exception may cross Qt's event dispatch.
            try {
                (this->*action)();
            } catch (const std::exception& e) {
                desktop_.ShowMessage(this, QString::fromUtf8(e.what()));
            }
        };
    };
    connect(Print, &QPushButton::clicked, this, guarded(&TMonthlyReportWindow::PrintReport));
    connect(Pdf, &QPushButton::clicked, this, guarded(&TMonthlyReportWindow::ExportPdf));
    connect(Csv, &QPushButton::clicked, this, guarded(&TMonthlyReportWindow::ExportCsv));
    connect(From, &QDateEdit::dateChanged, this, guarded(&TMonthlyReportWindow::Reload));
    connect(To, &QDateEdit::dateChanged, this, guarded(&TMonthlyReportWindow::Reload));
    connect(Month, &QComboBox::activated, this, guarded(&TMonthlyReportWindow::ReloadMonth));
    Reload();
}

void TMonthlyReportWindow::Reload() {
    months_ = MonthsOf({MonthOf(From->date()), MonthOf(To->date())});
    std::vector<TMonthBounds> bounds;
    for (const year_month month : months_) {
        bounds.push_back(MonthBounds(month, localOffset_));
    }
    figures_ = store_.MonthFigures(bounds);
    Fill(*Months, MonthTable());
    DrawChart();
    const QString shown = Month->currentText();
    Month->clear();
    for (const year_month month : months_) {
        Month->addItem(QString::fromStdString(IsoMonth(month)));
    }
    // The month looked at stays while it is in the range; the last one otherwise.
    const int again = Month->findText(shown);
    Month->setCurrentIndex(again >= 0 ? again : Month->count() - 1);
    ReloadMonth();
}

void TMonthlyReportWindow::ReloadMonth() {
    byTerritory_.clear();
    byTariff_.clear();
    const int chosen = Month->currentIndex();
    if (chosen >= 0) {
        const TMonthBreakdown month = store_.MonthBreakdown(
            MonthBounds(months_[static_cast<std::size_t>(chosen)], localOffset_));
        for (const auto& [territory, figures] : month.ByTerritory) {
            byTerritory_.push_back({TerritoryName(territory, language_), figures});
        }
        for (const auto& [tariff, figures] : month.ByTariff) {
            byTariff_.push_back({tariff, figures});
        }
    }
    Fill(*ByTerritory, TerritoryTable());
    Fill(*ByTariff, TariffTable());
}

void TMonthlyReportWindow::DrawChart() {
    // The view owns its chart, and lets go of the one before.
    QChart* before = Chart->chart();
    Chart->setChart(MakeChart());
    delete before;
}

QChart* TMonthlyReportWindow::MakeChart() const {
    const TMonthlyTexts& texts = MonthlyTexts(language_);
    auto* premiums = new QBarSet(ToQString(texts.MonthColumns[3]));
    QStringList labels;
    double highest = 0;
    for (std::size_t i = 0; i < months_.size(); ++i) {
        const double sums = Sums(figures_[i].PremiumTiyin);
        *premiums << sums;
        highest = std::max(highest, sums);
        labels << QString::fromStdString(IsoMonth(months_[i]));
    }
    auto* series = new QBarSeries;
    series->append(premiums);
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(ToQString(texts.ChartTitle));
    chart->legend()->hide();
    auto* across = new QBarCategoryAxis;
    across->append(labels);
    chart->addAxis(across, Qt::AlignBottom);
    series->attachAxis(across);
    auto* up = new QValueAxis;
    up->setTitleText(ToQString(texts.PremiumsAxis));
    up->setLabelFormat(QStringLiteral("%.0f"));
    up->setRange(0, highest > 0 ? highest * 1.1 : 1);
    chart->addAxis(up, Qt::AlignLeft);
    series->attachAxis(up);
    return chart;
}

std::vector<std::vector<std::u16string>> TMonthlyReportWindow::MonthTable() const {
    return MonthRows(months_, figures_, language_);
}

std::vector<std::vector<std::u16string>> TMonthlyReportWindow::TerritoryTable() const {
    return BreakdownRows(MonthlyTexts(language_).TerritoryColumn, byTerritory_, language_);
}

std::vector<std::vector<std::u16string>> TMonthlyReportWindow::TariffTable() const {
    return BreakdownRows(MonthlyTexts(language_).TariffColumn, byTariff_, language_);
}

void TMonthlyReportWindow::Render(QPagedPaintDevice& device) const {
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(QPageLayout::Landscape);
    QPainter painter(&device);
    const QRect page = painter.viewport();
    const TMonthlyTexts& texts = MonthlyTexts(language_);
    // Text at the page's own scale: a document lays out in the points of a 96 dpi screen.
    const double scale = device.logicalDpiX() / 96.0;
    const auto drawHtml = [&](const QString& html, int top) {
        QTextDocument document;
        document.setHtml(html);
        document.setTextWidth(page.width() / scale);
        painter.save();
        painter.translate(page.left(), top);
        painter.scale(scale, scale);
        document.drawContents(&painter);
        painter.restore();
        return top + static_cast<int>(document.size().height() * scale);
    };
    const QString heading = QStringLiteral("<p>%1</p><h3>%2</h3>")
                                .arg(ToQString(installation::InsurerNameLine).toHtmlEscaped(),
                                     ToQString(texts.Title).toHtmlEscaped());
    const int top = drawHtml(heading, page.top());
    // The chart drawn as its scene's own items, lines and text, at a size of its own: no picture
    // of the window's.
    const QRect chartArea(page.left(), top, page.width(), page.height() * 2 / 5);
    QGraphicsScene scene;
    QChart* chart = MakeChart();
    scene.addItem(chart);
    chart->resize(QSizeF(chartArea.width() / scale, chartArea.height() / scale));
    scene.render(&painter, chartArea, chart->sceneBoundingRect(), Qt::KeepAspectRatio);
    drawHtml(TableHtml(MonthTable()), chartArea.bottom() + page.height() / 40);
    // The month chosen, by territory and by tariff, on a page of its own.
    device.newPage();
    drawHtml(heading +
                 QStringLiteral("<p>%1 %2</p><table><tr><td valign=\"top\">%3</td><td>&nbsp;</td>"
                                "<td valign=\"top\">%4</td></tr></table>")
                     .arg(ToQString(texts.MonthCaption).toHtmlEscaped(),
                          Month->currentText().toHtmlEscaped(), TableHtml(TerritoryTable()),
                          TableHtml(TariffTable())),
             page.top());
}

void TMonthlyReportWindow::PrintReport() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (!desktop_.ExecPrintDialog(dialog)) {
        return;
    }
    Render(printer);
}

void TMonthlyReportWindow::ExportPdf() {
    const QString path = desktop_.SaveFileName(this, QStringLiteral("monthly-report.pdf"));
    if (path.isEmpty()) {
        return;
    }
    QSaveFile file(path);
    OpenPrivately(file);
    {
        QPdfWriter writer(&file);
        writer.setTitle(ToQString(MonthlyTexts(language_).Title));
        writer.setResolution(300);
        Render(writer);
    }
    CommitWhole(file);
}

void TMonthlyReportWindow::ExportCsv() {
    const QString path = desktop_.SaveFileName(this, QStringLiteral("monthly-report.csv"));
    if (path.isEmpty()) {
        return;
    }
    // The months, then the month chosen by territory and by tariff, a blank line between.
    std::vector<std::vector<std::u16string>> rows = MonthTable();
    for (const auto& table : {TerritoryTable(), TariffTable()}) {
        rows.emplace_back();
        rows.push_back({ToU16(Month->currentText())});
        rows.insert(rows.end(), table.begin(), table.end());
    }
    const std::string csv = MonthCsv(rows);
    QSaveFile file(path);
    OpenPrivately(file);
    if (file.write(csv.data(), static_cast<qint64>(csv.size())) !=
        static_cast<qint64>(csv.size())) {
        throw std::runtime_error(
            ToQString(messages::ErrorWritingFile).arg(path, file.errorString()).toStdString());
    }
    CommitWhole(file);
}
