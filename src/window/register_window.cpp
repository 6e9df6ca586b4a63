#include "register_window.h"

#include "platform/choice_delegate.h"
#include "platform/desktop.h"
#include "platform/error_guard.h"
#include "platform/qt_conversions.h"
#include "register/record_history.h"
#include "register/register_csv.h"
#include "register_store/register_calls.h"
#include "texts/language_texts.h"
#include "texts/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

// An unset end of the date range.
const QDate kNoDate(2000, 1, 1);

} // namespace

TRegisterModel::TRegisterModel(TRegisterCalls& store, TDesktop& desktop, QWidget* owner,
                               TLanguage language)
    : store_(store), desktop_(desktop), owner_(owner), language_(language) {}

void TRegisterModel::SetRecords(std::vector<TPolicyRecord> records) {
    beginResetModel();
    records_ = std::move(records);
    shown_.clear();
    for (const TPolicyRecord& record : records_) {
        shown_.push_back(&record);
    }
    endResetModel();
}

void TRegisterModel::Filter(const TRegisterFilter& filter) {
    beginResetModel();
    filter_ = filter;
    shown_.clear();
    for (const TPolicyRecord& record : records_) {
        if (Matches(record, filter, localOffset_)) {
            shown_.push_back(&record);
        }
    }
    endResetModel();
}

int TRegisterModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int TRegisterModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kRegisterColumns);
}

QVariant TRegisterModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const TPolicyRecord& record = *shown_[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<std::size_t>(index.column());
    if (role == Qt::UserRole && column == kPrintedColumn) {
        // In the order of the instants, whatever offsets summer time gave the local times.
        return QString::fromStdString(record.PrintedAtUtc);
    }
    if (role == Qt::UserRole && IsWholeNumberColumn(column)) {
        // Whole numbers of any length sort as numbers: by length, then by digits.
        const QString digits = ToQString(RegisterCell(record, column, language_, localOffset_));
        return QStringLiteral("%1%2").arg(digits.size(), 6, 10, QLatin1Char('0')).arg(digits);
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::UserRole) {
        return ToQString(RegisterCell(record, column, language_, localOffset_));
    }
    return {};
}

QVariant TRegisterModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(kRegisterColumns)) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return ToQString(RegisterTexts(language_).Columns[static_cast<std::size_t>(section)]);
}

Qt::ItemFlags TRegisterModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() >= static_cast<int>(kSeriesColumn)) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool TRegisterModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const std::optional<TRecordField> field =
        FieldOfColumn(static_cast<std::size_t>(index.column()));
    if (!index.isValid() || role != Qt::EditRole || !field) {
        return false;
    }
    const TPolicyRecord* shown = shown_[static_cast<std::size_t>(index.row())];
    TPolicyRecord& record = records_[static_cast<std::size_t>(shown - records_.data())];
    TPolicyRecord changed = record;
    if (!SetFieldFromCell(changed, *field, value.toString().trimmed().toStdU16String())) {
        return false;
    }
    // Leaving a cell as it was is no change: nothing to write, nothing for the history.
    if (FieldValue(changed, *field) == FieldValue(record, *field)) {
        return true;
    }
    try {
        record = store_.Edit(changed, *field);
    } catch (const TRecordChanged& e) {
        record = e.Current();
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
        desktop_.ShowMessage(owner_, QString::fromUtf8(e.what()));
        // Changed meanwhile, the record may have left the filter; it leaves the table once the
        // view is done with the edit, whose editor may still be open on its row.
        QMetaObject::invokeMethod(
            this,
            [this, id = record.Id] {
                const auto row = std::find_if(shown_.begin(), shown_.end(),
                                              [id](const TPolicyRecord* r) { return r->Id == id; });
                if (row != shown_.end()) {
                    Refresh(static_cast<int>(row - shown_.begin()));
                }
            },
            Qt::QueuedConnection);
        return false;
    } catch (const std::exception& e) {
        // No exception may cross Qt's event dispatch: the edit is refused with the reason.
        desktop_.ShowMessage(owner_, QString::fromUtf8(e.what()));
        return false;
    }
    Refresh(index.row());
    return true;
}

void TRegisterModel::Refresh(int row) {
    if (Matches(*shown_[static_cast<std::size_t>(row)], filter_, localOffset_)) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        return;
    }
    beginRemoveRows({}, row, row);
    shown_.erase(shown_.begin() + row);
    endRemoveRows();
}

TRegisterWindow::TRegisterWindow(QWidget* parent, TRegisterCalls& store, TDesktop& desktop,
                                 TLanguage language)
    : QDialog(parent), store_(store), desktop_(desktop), language_(language),
      model_(store, desktop, this, language) {
    const TRegisterTexts& texts = RegisterTexts(language);
    setWindowTitle(ToQString(texts.Title));
    resize(1000, 600);
    auto* column = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    FilterText = new QLineEdit(this);
    FilterText->setPlaceholderText(ToQString(texts.FilterCaption));
    FilterText->setAccessibleName(ToQString(texts.FilterCaption));
    filters->addWidget(FilterText, 3);
    const auto dateEdit = [this](std::u16string_view caption) {
        auto* edit = new QDateEdit(this);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setMinimumDate(kNoDate);
        edit->setSpecialValueText(QStringLiteral("—"));
        edit->setDate(kNoDate);
        edit->setAccessibleName(ToQString(caption));
        return edit;
    };
    filters->addWidget(new QLabel(ToQString(texts.FromCaption), this));
    PrintedFrom = dateEdit(texts.FromCaption);
    filters->addWidget(PrintedFrom);
    filters->addWidget(new QLabel(ToQString(texts.ToCaption), this));
    PrintedTo = dateEdit(texts.ToCaption);
    filters->addWidget(PrintedTo);
    filters->addWidget(new QLabel(ToQString(texts.StatusCaption), this));
    Status = new QComboBox(this);
    Status->addItem(ToQString(texts.AnyStatus));
    for (const auto status : texts.Statuses) {
        Status->addItem(ToQString(status));
    }
    Status->setAccessibleName(ToQString(texts.StatusCaption));
    filters->addWidget(Status);
    column->addLayout(filters);

    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(&model_);
    sorted_->setSortRole(Qt::UserRole);
    Table = new QTableView(this);
    Table->setModel(sorted_);
    Table->setSortingEnabled(true);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    QStringList statuses;
    for (const auto status : texts.Statuses) {
        statuses << ToQString(status);
    }
    Table->setItemDelegateForColumn(static_cast<int>(kStatusColumn),
                                    new TChoiceDelegate(statuses, Table));
    column->addWidget(Table, 3);
    TotalsLabel = new QLabel(this);
    column->addWidget(TotalsLabel);
    column->addWidget(new QLabel(ToQString(texts.HistoryCaption), this));
    History = new QTableWidget(0, static_cast<int>(texts.HistoryColumns.size()), this);
    QStringList historyColumns;
    for (const auto caption : texts.HistoryColumns) {
        historyColumns << ToQString(caption);
    }
    History->setHorizontalHeaderLabels(historyColumns);
    History->setEditTriggers(QAbstractItemView::NoEditTriggers);
    History->setAccessibleName(ToQString(texts.HistoryCaption));
    column->addWidget(History, 1);
    auto* buttons = new QDialogButtonBox(this);
    Open = buttons->addButton(ToQString(texts.OpenButton), QDialogButtonBox::AcceptRole);
    Export = buttons->addButton(ToQString(texts.ExportButton), QDialogButtonBox::ActionRole);
    Close = buttons->addButton(ToQString(texts.CloseButton), QDialogButtonBox::RejectRole);
    column->addWidget(buttons);

    connect(Open, &QPushButton::clicked, this, [this] {
        if (Current()) {
            accept();
        }
    });
    connect(Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(Export, &QPushButton::clicked, this, [this] {
        try {
            ExportShown();
        } catch (const std::exception& e) {
            desktop_.ShowMessage(this, QString::fromUtf8(e.what()));
        }
    });
    connect(FilterText, &QLineEdit::textChanged, this, &TRegisterWindow::ApplyFilter);
    connect(PrintedFrom, &QDateEdit::dateChanged, this, &TRegisterWindow::ApplyFilter);
    connect(PrintedTo, &QDateEdit::dateChanged, this, &TRegisterWindow::ApplyFilter);
    connect(Status, &QComboBox::currentIndexChanged, this, &TRegisterWindow::ApplyFilter);
    // What is shown changes with the filter and with every edit: the totals and the history follow.
    connect(&model_, &QAbstractItemModel::modelReset, this, &TRegisterWindow::ShowTotals);
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, &TRegisterWindow::ShowTotals);
    connect(&model_, &QAbstractItemModel::dataChanged, this, &TRegisterWindow::ShowTotals);
    connect(&model_, &QAbstractItemModel::modelReset, this, &TRegisterWindow::ShowHistory);
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, &TRegisterWindow::ShowHistory);
    connect(&model_, &QAbstractItemModel::dataChanged, this, &TRegisterWindow::ShowHistory);
    connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TRegisterWindow::ShowHistory);

    model_.SetRecords(store.All());
    ApplyFilter();
}

void TRegisterWindow::ApplyFilter() {
    TRegisterFilter filter{.Text = FilterText->text().toStdU16String()};
    if (PrintedFrom->date() != kNoDate) {
        filter.PrintedFrom = ToYearMonthDay(PrintedFrom->date());
    }
    if (PrintedTo->date() != kNoDate) {
        filter.PrintedTo = ToYearMonthDay(PrintedTo->date());
    }
    if (Status->currentIndex() > 0) {
        filter.Status = static_cast<TRecordStatus>(Status->currentIndex() - 1);
    }
    model_.Filter(filter);
}

void TRegisterWindow::ShowTotals() {
    const TRegisterTotals totals = Totals(model_.Shown());
    TotalsLabel->setText(ToQString(RegisterTexts(language_).TotalsLine)
                             .arg(totals.Count)
                             .arg(QString::fromStdString(totals.PremiumSum)));
}

void TRegisterWindow::ShowHistory() {
    History->setRowCount(0);
    const std::optional<TPolicyRecord> record = Current();
    if (!record) {
        return;
    }
    RunGuarded(desktop_, this, [this, &record] {
        const auto rows = HistoryRows(store_.History(record->Id), language_, localOffset_);
        History->setRowCount(static_cast<int>(rows.size()));
        for (std::size_t row = 0; row < rows.size(); ++row) {
            for (std::size_t cell = 0; cell < rows[row].size(); ++cell) {
                History->setItem(static_cast<int>(row), static_cast<int>(cell),
                                 new QTableWidgetItem(ToQString(rows[row][cell])));
            }
        }
    });
}

std::optional<TPolicyRecord> TRegisterWindow::Current() const {
    const QModelIndex index = sorted_->mapToSource(Table->currentIndex());
    if (!index.isValid()) {
        return std::nullopt;
    }
    return *model_.Shown()[static_cast<std::size_t>(index.row())];
}

void TRegisterWindow::ExportShown() {
    const QString path = desktop_.SaveFileName(this, QStringLiteral("register.csv"));
    if (path.isEmpty()) {
        return;
    }
    // In the order the table shows them.
    std::vector<const TPolicyRecord*> rows;
    rows.reserve(model_.Shown().size());
    for (int row = 0; row < sorted_->rowCount(); ++row) {
        rows.push_back(model_.Shown()[static_cast<std::size_t>(
            sorted_->mapToSource(sorted_->index(row, 0)).row())]);
    }
    const std::string csv = CsvText(RegisterRows(rows, language_, localOffset_));
    // Written beside the file and put in its place only when whole: a failure part-way leaves
    // the previous export as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error(
            ToQString(messages::CannotCreateFile).arg(path, file.errorString()).toStdString());
    }
    if (file.write(csv.data(), static_cast<qint64>(csv.size())) !=
            static_cast<qint64>(csv.size()) ||
        !file.commit()) {
        throw std::runtime_error(
            ToQString(messages::ErrorWritingFile).arg(path, file.errorString()).toStdString());
    }
}
