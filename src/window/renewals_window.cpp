#include "renewals_window.h"

#include "installation.h"
#include "platform/desktop.h"
#include "platform/private_files.h"
#include "platform/qt_conversions.h"
#include "policy/text_encoding.h"
#include "register/register_view.h"
#include "register_store/connection/register_calls.h"
#include "renewals/renewal_due.h"
#include "texts/messages.h"
#include "texts/renewal_texts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// A passed end date, as the operator is to see it at once.
const QColor kPassed(0xC0, 0x00, 0x00);

} // namespace

void TRenewalsModel::Show(std::vector<std::vector<std::u16string>> rows, std::vector<bool> passed) {
    beginResetModel();
    rows_ = std::move(rows);
    passed_ = std::move(passed);
    endResetModel();
}

int TRenewalsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || rows_.empty() ? 0 : static_cast<int>(rows_.size()) - 1;
}

int TRenewalsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kRenewalColumns);
}

QVariant TRenewalsModel::data(const QModelIndex& index, int role) const {
    const auto row = static_cast<std::size_t>(index.row());
    const auto column = static_cast<std::size_t>(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return ToQString(rows_[row + 1][column]);
    case Qt::ForegroundRole:
        return column == kRenewalEndColumn && passed_[row] ? QVariant(kPassed) : QVariant();
    case Qt::TextAlignmentRole:
        return column == kRenewalPremiumColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                               : QVariant();
    default:
        return {};
    }
}

QVariant TRenewalsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || rows_.empty()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return ToQString(rows_[0][static_cast<std::size_t>(section)]);
}

TRenewalsWindow::TRenewalsWindow(QWidget* parent, TRegisterCalls& store, TDesktop& desktop,
                                 TLanguage language, std::chrono::year_month_day today)
    : QDialog(parent), store_(store), desktop_(desktop), language_(language), today_(today) {
    const TRenewalTexts& texts = RenewalTexts(language);
    setWindowTitle(ToQString(texts.Title));
    resize(1000, 560);
    auto* column = new QVBoxLayout(this);
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(ToQString(texts.DaysCaption), this));
    Days = new QComboBox(this);
    Days->setAccessibleName(ToQString(texts.DaysCaption));
    for (const int days : kRenewalDaysOffered) {
        Days->addItem(ToQString(texts.DaysItem).arg(days), days);
    }
    Days->setCurrentIndex(Days->findData(kRenewalDaysFirst));
    period->addWidget(Days);
    period->addStretch();
    column->addLayout(period);
    Table = new QTableView(this);
    Table->setModel(&model_);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    column->addWidget(Table);
    TotalsLabel = new QLabel(this);
    column->addWidget(TotalsLabel);
    auto* buttons = new QDialogButtonBox(this);
    Renew = buttons->addButton(ToQString(texts.RenewButton), QDialogButtonBox::ActionRole);
    Print = buttons->addButton(ToQString(texts.PrintButton), QDialogButtonBox::ActionRole);
    Csv = buttons->addButton(ToQString(texts.CsvButton), QDialogButtonBox::ActionRole);
    Close = buttons->addButton(ToQString(texts.CloseButton), QDialogButtonBox::RejectRole);
    column->addWidget(buttons);

    connect(Close, &QPushButton::clicked, this, &QDialog::reject);
    for (const auto& [button, action] : {std::pair{Renew, &TRenewalsWindow::RenewChosen},
                                         std::pair{Print, &TRenewalsWindow::PrintList},
                                         std::pair{Csv, &TRenewalsWindow::ExportCsv}}) {
        connect(button, &QPushButton::clicked, this, [this, action] {
            // No exception may cross Qt's event dispatch.
            try {
                (this->*action)();
            } catch (const std::exception& e) {
                desktop_.ShowMessage(this, QString::fromUtf8(e.what()));
            }
        });
    }
    connect(Table, &QTableView::doubleClicked, Renew, &QPushButton::click);
    connect(Days, &QComboBox::activated, this, [this] {
        try {
            Reload();
        } catch (const std::exception& e) {
            desktop_.ShowMessage(this, QString::fromUtf8(e.what()));
        }
    });
    Reload();
}

void TRenewalsWindow::Reload() {
    due_ = store_.RenewalsDue(RenewalPeriod(today_, Days->currentData().toInt()));
    std::vector<bool> passed;
    passed.reserve(due_.size());
    for (const TPolicyRecord& record : due_) {
        passed.push_back(EndPassed(record, today_));
    }
    model_.Show(RenewalRows(due_, language_), std::move(passed));
    Table->resizeColumnsToContents();
    std::vector<const TPolicyRecord*> shown;
    for (const TPolicyRecord& record : due_) {
        shown.push_back(&record);
    }
    const TRegisterTotals totals = Totals(shown);
    TotalsLabel->setText(ToQString(RenewalTexts(language_).TotalsLine)
                             .arg(totals.Count)
                             .arg(QString::fromStdString(totals.PremiumSum)));
    if (!due_.empty()) {
        Table->setCurrentIndex(model_.index(0, 0));
    }
}

std::optional<TPolicyRecord> TRenewalsWindow::Chosen() const {
    const int row = Table->currentIndex().row();
    if (row < 0 || static_cast<std::size_t>(row) >= due_.size()) {
        return std::nullopt;
    }
    return due_[static_cast<std::size_t>(row)];
}

void TRenewalsWindow::RenewChosen() {
    if (!Chosen()) {
        throw std::runtime_error(ToUtf8(RenewalTexts(language_).NoneChosen));
    }
    accept();
}

void TRenewalsWindow::Render(QPagedPaintDevice& device) const {
    const TRenewalTexts& texts = RenewalTexts(language_);
    const auto rows = RenewalRows(due_, language_);
    const TRenewalPeriod period = RenewalPeriod(today_, Days->currentData().toInt());
    QString html = QStringLiteral("<p>%1</p><h3>%2</h3><p>%3</p>"
                                  "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">")
                       .arg(ToQString(installation::InsurerNameLine).toHtmlEscaped(),
                            ToQString(texts.Title).toHtmlEscaped(),
                            ToQString(texts.PrintedHeading)
                                .arg(QString::fromStdString(IsoDate(today_)),
                                     QString::fromStdString(IsoDate(period.EndsTo)))
                                .toHtmlEscaped());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        html += QStringLiteral("<tr>");
        for (std::size_t cell = 0; cell < rows[row].size(); ++cell) {
            const QString text = ToQString(rows[row][cell]).toHtmlEscaped();
            if (row == 0) {
                html += QStringLiteral("<th>%1</th>").arg(text);
            } else if (cell == kRenewalEndColumn && EndPassed(due_[row - 1], today_)) {
                html += QStringLiteral("<td><font color=\"#c00000\">%1</font></td>").arg(text);
            } else {
                html += QStringLiteral("<td>%1</td>").arg(text);
            }
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table><p>%1</p>").arg(TotalsLabel->text().toHtmlEscaped());
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(QPageLayout::Landscape);
    QTextDocument document;
    document.setHtml(html);
    document.print(&device);
}

void TRenewalsWindow::PrintList() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (!desktop_.ExecPrintDialog(dialog)) {
        return;
    }
    Render(printer);
}

void TRenewalsWindow::ExportCsv() {
    const QString path = desktop_.SaveFileName(this, QStringLiteral("renewals.csv"));
    if (path.isEmpty()) {
        return;
    }
    const std::string csv = RenewalCsv(RenewalRows(due_, language_));
    QSaveFile file(path);
    OpenPrivately(file);
    if (file.write(csv.data(), static_cast<qint64>(csv.size())) !=
        static_cast<qint64>(csv.size())) {
        throw std::runtime_error(
            ToQString(messages::ErrorWritingFile).arg(path, file.errorString()).toStdString());
    }
    CommitWhole(file);
}
