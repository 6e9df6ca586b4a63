/*
 * Shows the policy register as a table to filter, sort, edit and export, read one page at a time.
 * A new filter or order rewrites the model's query and rereads the first page, and scrolling
 * appends the pages after it. Edits go to the store first, and the row then takes the record the
 * store gives back. The model's reset, removal and change signals drive the rest of the window,
 * the totals and the current record's history. If the register is being upgraded when first read,
 * the controls are disabled and a timer looks until it can be loaded.
 */
#include "register_window.h"

#include "platform/choice_delegate.h"
#include "platform/desktop.h"
#include "platform/error_guard.h"
#include "platform/qt_conversions.h"
#include "register/record_history.h"
#include "register/register_csv.h"
#include "register_store/connection/register_calls.h"
#include "register_store/pages/register_export.h"
#include "texts/language_texts.h"
#include "texts/messages.h"
#include "texts/stock_texts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <iterator>

namespace {

// An unset end of the date range.
const QDate kNoDate(2000, 1, 1);

} // namespace

TRegisterModel::TRegisterModel(TRegisterCalls& store, TDesktop& desktop, QWidget* owner,
                               TLanguage language)
    : store_(store), desktop_(desktop), owner_(owner), language_(language) {}

// The order is carried over from the old query, so narrowing the rows keeps the column the
// operator clicked. The filter itself is kept beside the query because Refresh tests edited rows
// against it.
void TRegisterModel::Filter(const TRegisterFilter& filter) {
    filter_ = filter;
    query_ = QueryFor(filter, localOffset_, query_.SortColumn, query_.Descending);
    Reload();
}

void TRegisterModel::sort(int column, Qt::SortOrder order) {
    // A column outside the table, such as the -1 of a header with no indicator, means the
    // register's own order: by the printed column, descending, whatever order was passed.
    const bool own = column < 0 || column >= static_cast<int>(kRegisterColumns);
    const std::size_t sortColumn = own ? kPrintedColumn : static_cast<std::size_t>(column);
    const bool descending = own || order == Qt::DescendingOrder;
    const bool same = sortColumn == query_.SortColumn && descending == query_.Descending;
    query_.SortColumn = sortColumn;
    query_.Descending = descending;
    // The view asks for its order once sorting is switched on: what is shown is in it already.
    // Nothing shown yet (a register being brought up to date) comes in this order when it comes.
    if (!loaded_ || same) {
        return;
    }
    RunGuarded(desktop_, owner_, [this] { Reload(); });
}

void TRegisterModel::Reload() {
    // The page is read before the reset begins: if the read throws, the old rows stay and the view
    // is not left inside an unfinished reset.
    TRegisterPage page = store_.Page(query_, std::nullopt, kPage);
    beginResetModel();
    rows_ = std::move(page.Records);
    next_ = page.Next;
    loaded_ = true;
    endResetModel();
}

// The table is flat, so only the root can have more rows. An empty next_ marks the end of what the
// query selects.
bool TRegisterModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && next_.has_value();
}

void TRegisterModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) {
        return;
    }
    try {
        TRegisterPage page = store_.Page(query_, next_, kPage);
        // Moved on even when the page is empty, so that an empty last page ends the asking instead
        // of being read again and again.
        next_ = page.Next;
        if (page.Records.empty()) {
            return;
        }
        const int first = static_cast<int>(rows_.size());
        // The last row is inclusive: with 200 rows shown and 50 read, rows 200 to 249 are
        // announced. No totals are asked for here, since they cover everything the filter selects
        // and not just the rows loaded.
        beginInsertRows({}, first, first + static_cast<int>(page.Records.size()) - 1);
        std::move(page.Records.begin(), page.Records.end(), std::back_inserter(rows_));
        endInsertRows();
    } catch (const std::exception& e) {
        // The view asks as it scrolls: no exception may cross Qt's event dispatch. The rows
        // shown stay, and scrolling asks again.
        desktop_.ShowMessage(owner_, QString::fromUtf8(e.what()));
    }
}

int TRegisterModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TRegisterModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kRegisterColumns);
}

QVariant TRegisterModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const TPolicyRecord& record = rows_[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<std::size_t>(index.column());
    // The editor opens with the very text the cell shows, and setData parses that same form back
    // into the field.
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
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
    // Columns before the series column are read-only. From there on a cell opens for editing, and
    // setData still refuses a column that has no field behind it.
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
    TPolicyRecord& record = rows_[static_cast<std::size_t>(index.row())];
    // The edit is made on a copy, so text that does not parse or a write that fails leaves the
    // shown record as it was.
    TPolicyRecord changed = record;
    if (!SetFieldFromCell(changed, *field, value.toString().trimmed().toStdU16String())) {
        return false;
    }
    // Leaving a cell as it was is no change: nothing to write, nothing for the history.
    if (FieldValue(changed, *field) == FieldValue(record, *field)) {
        return true;
    }
    try {
        record = Write(changed, *field);
    } catch (const TRecordChanged& e) {
        // The exception brings the record as it now stands. It replaces the whole row, so the
        // operator sees the other change and the next edit starts from it.
        record = e.Current();
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
        desktop_.ShowMessage(owner_, QString::fromUtf8(e.what()));
        // Changed meanwhile, the record may have left the filter; it leaves the table once the
        // view is done with the edit, whose editor may still be open on its row.
        QMetaObject::invokeMethod(
            this,
            [this, id = record.Id] {
                // Looked up again by id, because a reload or a removal may have shifted or dropped
                // the row before this queued call runs.
                const auto row = std::find_if(rows_.begin(), rows_.end(),
                                              [id](const TPolicyRecord& r) { return r.Id == id; });
                if (row != rows_.end()) {
                    Refresh(static_cast<int>(row - rows_.begin()));
                }
            },
            Qt::QueuedConnection);
        return false;
    } catch (const std::exception& e) {
        // No exception may cross Qt's event dispatch: the edit is refused with the reason.
        desktop_.ShowMessage(owner_, QString::fromUtf8(e.what()));
        return false;
    }
    // This may erase the row, so neither the record reference nor the index may be used after it.
    Refresh(index.row());
    return true;
}

// Tries the edit with today's date and nothing said about the old form. Only when the store
// answers that this must be said is the operator asked: yes puts the form back to stock, no marks
// it spoiled. The second attempt stands outside the try, so whatever it throws reaches setData.
TPolicyRecord TRegisterModel::Write(const TPolicyRecord& changed, TRecordField field) {
    TFormMove move{.On = desktop_.Today()};
    try {
        return store_.Edit(changed, field, move);
    } catch (const TFormLeftUnsaid& unsaid) {
        // Only the operator knows whether the form left was printed on.
        move.FormLeft =
            desktop_.Ask(owner_, ToQString(FormatText(StockTexts(language_).OldFormQuestion,
                                                      {unsaid.Series(), unsaid.Number()})))
                ? TFormLeft::BackToStock
                : TFormLeft::Spoiled;
    }
    return store_.Edit(changed, field, move);
}

// Brings the view in line with a record already replaced in rows_. A row that no longer matches
// the filter is removed without rereading the page; one that still matches stays in its place,
// even if the sorted column was edited, until the next reload. Either way a signal goes out that
// renews the totals and the history.
void TRegisterModel::Refresh(int row) {
    if (Matches(rows_[static_cast<std::size_t>(row)], filter_, localOffset_)) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        return;
    }
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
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
        // The minimum date doubles as the unset value: a date edit standing at its minimum shows
        // the special text, so 01.01.2000 appears as a dash and ApplyFilter leaves that end of the
        // range open.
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
    // This entry must stay first: ApplyFilter takes index 0 as no status filter and counts the
    // statuses from 1.
    Status->addItem(ToQString(texts.AnyStatus));
    for (const auto status : texts.Statuses) {
        Status->addItem(ToQString(status));
    }
    Status->setAccessibleName(ToQString(texts.StatusCaption));
    filters->addWidget(Status);
    column->addLayout(filters);

    UpgradeLabel = new QLabel(this);
    UpgradeLabel->setWordWrap(true);
    UpgradeLabel->hide();
    column->addWidget(UpgradeLabel);
    Table = new QTableView(this);
    // Set before the selection model is connected below, because setting a model gives the view a
    // new selection model.
    Table->setModel(&model_);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList statuses;
    for (const auto status : texts.Statuses) {
        statuses << ToQString(status);
    }
    // The view does not take ownership of a column's delegate, so the table is made its parent.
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
        // Without a current row the button does nothing and the dialog stays open.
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
    const auto filterAgain = [this] { RunGuarded(desktop_, this, [this] { ApplyFilter(); }); };
    connect(FilterText, &QLineEdit::textChanged, this, filterAgain);
    connect(PrintedFrom, &QDateEdit::dateChanged, this, filterAgain);
    connect(PrintedTo, &QDateEdit::dateChanged, this, filterAgain);
    connect(Status, &QComboBox::currentIndexChanged, this, filterAgain);
    // What is shown changes with the filter, the order and every edit: the totals and the history
    // follow.
    totalsPause_ = new QTimer(this);
    // Each start() begins the 250 ms anew, so a run of quick letters ends in one count, made after
    // the last of them.
    totalsPause_->setSingleShot(true);
    totalsPause_->setInterval(250);
    connect(totalsPause_, &QTimer::timeout, this, &TRegisterWindow::CountTotals);
    // A reset may come from sorting alone, which leaves the totals as they are, so the query is
    // compared first. A removal or an edit can change the sums under the same query and always
    // leads to a new count.
    connect(&model_, &QAbstractItemModel::modelReset, this, &TRegisterWindow::TotalsMayHaveChanged);
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, &TRegisterWindow::TotalsChanged);
    connect(&model_, &QAbstractItemModel::dataChanged, this, &TRegisterWindow::TotalsChanged);
    connect(&model_, &QAbstractItemModel::modelReset, this, &TRegisterWindow::ShowHistory);
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, &TRegisterWindow::ShowHistory);
    connect(&model_, &QAbstractItemModel::dataChanged, this, &TRegisterWindow::ShowHistory);
    connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TRegisterWindow::ShowHistory);

    upgradeLook_ = new QTimer(this);
    upgradeLook_->setInterval(250);
    connect(upgradeLook_, &QTimer::timeout, this, &TRegisterWindow::ShowUpgrade);

    // Comes after the connections and the timers: the first reset starts the first count, and a
    // register under upgrade starts upgradeLook_.
    Load();
    // The register's own order until a heading is clicked; each click is a page read in the
    // column's order.
    Table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Switching sorting on sorts at once by the indicated column, hence the indicator is cleared
    // first; the -1 then reaches the model's sort() as the register's own order.
    Table->setSortingEnabled(true);
}

// Only an upgrade under way is handled here. Other errors pass on, to whoever constructs the
// window or to the guard in ShowUpgrade.
void TRegisterWindow::Load() {
    try {
        ApplyFilter();
    } catch (const TRegisterUpgrading&) {
        WaitForUpgrade();
    }
}

void TRegisterWindow::EnableControls(bool enabled) {
    // Close is left out, so the operator can still leave while the register is being upgraded.
    for (QWidget* control : std::initializer_list<QWidget*>{FilterText, PrintedFrom, PrintedTo,
                                                            Status, Table, Open, Export}) {
        control->setEnabled(enabled);
    }
}

void TRegisterWindow::WaitForUpgrade() {
    EnableControls(false);
    UpgradeLabel->show();
    ShowUpgrade();
    upgradeLook_->start();
}

void TRegisterWindow::ShowUpgrade() {
    if (const std::optional<TUpgradeProgress> upgrade = store_.Upgrade()) {
        UpgradeLabel->setText(UpgradeText(*upgrade) + u'\n' +
                              ToQString(Messages().RegisterUpgradingNote));
        return;
    }
    // The timer is stopped before loading again, because Load starts it anew if the register still
    // reports an upgrade.
    upgradeLook_->stop();
    UpgradeLabel->hide();
    EnableControls(true);
    RunGuarded(desktop_, this, [this] { Load(); });
}

// Builds the filter from the controls as they stand, setting only the parts the operator has
// chosen.
void TRegisterWindow::ApplyFilter() {
    TRegisterFilter filter{.Text = FilterText->text().toStdU16String()};
    if (PrintedFrom->date() != kNoDate) {
        filter.PrintedFrom = ToYearMonthDay(PrintedFrom->date());
    }
    if (PrintedTo->date() != kNoDate) {
        filter.PrintedTo = ToYearMonthDay(PrintedTo->date());
    }
    if (Status->currentIndex() > 0) {
        // Undoes the shift made by the leading entry: index 3 gives the status of value 2. The
        // status texts must therefore stand in the enum's order.
        filter.Status = static_cast<TRecordStatus>(Status->currentIndex() - 1);
    }
    model_.Filter(filter);
}

void TRegisterWindow::TotalsMayHaveChanged() {
    if (totalsOf_ && SelectsTheSame(*totalsOf_, model_.Query())) {
        return;
    }
    // The first count at once; while the operator types, a count for each letter would keep the
    // register busy adding up records no one waits for.
    const bool first = !totalsOf_;
    // The first count is recognised before this call, which fills totalsOf_.
    AskTotals();
    if (first) {
        CountTotals();
    } else {
        totalsPause_->start();
    }
}

void TRegisterWindow::TotalsChanged() {
    // A count still waiting for its pause would only repeat the one made now.
    totalsPause_->stop();
    AskTotals();
    CountTotals();
}

void TRegisterWindow::AskTotals() {
    totalsOf_ = model_.Query();
    // The new number outdates every count asked for earlier, whether still waiting or already
    // running, while the label at once stops showing sums of another selection.
    ++*totalsAsked_;
    TotalsLabel->setText(ToQString(RegisterTexts(language_).TotalsCounting));
}

// The table shows its first rows at once; the count and the sum of all the filter selects come
// when the register has added them up, the latest filter's only.
void TRegisterWindow::CountTotals() {
    // Empty after a count that failed, when there is no query to add up.
    if (!totalsOf_) {
        return;
    }
    const std::uint64_t asked = *totalsAsked_;
    // The job gets copies of the query and the number and shares the counter, so it does not touch
    // the window. If count 4 is asked for and a letter makes the counter 5, job 4 returns without
    // adding up when it has not begun; when it has, its result is dropped below.
    store_.Aside(
        [query = *totalsOf_, asked, latest = totalsAsked_](TRegisterStore& store) {
            std::optional<TRegisterTotals> totals;
            if (asked != *latest) {
                return totals;
            }
            try {
                totals = store.Totals(query);
            } catch (const TRegisterError&) {
                // The label keeps saying it counts; the table and its own errors go on.
            }
            return totals;
        },
        [window = QPointer<TRegisterWindow>(this), asked](std::optional<TRegisterTotals> totals) {
            // The window may be gone by the time the result comes, which the QPointer shows as
            // null; this is tested before the counter is read through it.
            if (window == nullptr || asked != *window->totalsAsked_) {
                return;
            }
            if (!totals) {
                // Nothing counted: the next change of the table, its order included, asks again.
                window->totalsOf_.reset();
                return;
            }
            window->TotalsLabel->setText(ToQString(RegisterTexts(window->language_).TotalsLine)
                                             .arg(totals->Count)
                                             .arg(QString::fromStdString(totals->PremiumSum)));
        });
}

void TRegisterWindow::ShowHistory() {
    // Cleared first, so another record's history does not stay beside a row that has none to show
    // or whose history cannot be read.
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

// Gives a copy, which stays valid when a reload or a removal changes the model's rows.
std::optional<TPolicyRecord> TRegisterWindow::Current() const {
    const QModelIndex index = Table->currentIndex();
    if (!index.isValid()) {
        return std::nullopt;
    }
    return model_.Rows()[static_cast<std::size_t>(index.row())];
}

void TRegisterWindow::ExportShown() {
    const QString path = desktop_.SaveFileName(this, QStringLiteral("register.csv"));
    if (path.isEmpty()) {
        return;
    }
    const TRegisterTexts& texts = RegisterTexts(language_);
    // Shared between the export job and the progress callback, hence atomic. Both take these
    // locals by reference, so Long must be done with them before it returns.
    std::atomic<std::size_t> written{0};
    std::atomic<bool> cancelled{false};
    // Equal minimum and maximum make a busy bar, as the number of records to write is not known
    // beforehand; the label carries the running count instead.
    QProgressDialog progress(ToQString(texts.ExportProgress).arg(0), ToQString(texts.ExportCancel),
                             0, 0, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // Cancelling only raises the flag; the export ends when the job looks at it.
    connect(&progress, &QProgressDialog::canceled, this, [&cancelled] { cancelled = true; });
    progress.setValue(0);
    store_.Long(
        [query = model_.Query(), path, language = language_, offset = localOffset_, &written,
         &cancelled](TRegisterStore& store) {
            return ExportRegister(store, query, path, language, offset, written, cancelled);
        },
        [&] {
            progress.setLabelText(
                ToQString(texts.ExportProgress).arg(static_cast<qulonglong>(written.load())));
            // Lets the dialog repaint and a click on its cancel button arrive while this method
            // waits. The window-modal dialog keeps other input from this window meanwhile.
            QCoreApplication::processEvents();
        });
}
