#pragma once

#include "platform/qt_conversions.h"
#include "register/policy_record.h"
#include "register/register_view.h"
#include "register_store/connection/register_store.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>

#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class TDesktop;
class TRegisterCalls;

// The records shown, a page at a time as the operator scrolls (canFetchMore/fetchMore), in the
// order of the column sorted by, which the register reads off its index: what the window holds
// and waits for follows what it shows, not the register's size. Every cell is shown as the export
// writes it; the form's series, number, status, reason and note are edited in place, each edit
// of a field written to the register at once over the version of the record shown. A record
// another workstation changed meanwhile is refused with who changed what, and shown as it now
// stands. A record an edit takes out of the filter leaves the table.
class TRegisterModel : public QAbstractTableModel {
  public:
    TRegisterModel(TRegisterCalls& store, TDesktop& desktop, QWidget* owner, TLanguage language);

    // Shows the first page of the records the filter selects. Throws TRegisterError when the
    // register does not answer.
    void Filter(const TRegisterFilter& filter);
    // What the register is asked for the rows shown.
    const TRegisterQuery& Query() const { return query_; }
    // The records fetched so far, in the order shown.
    const std::vector<TPolicyRecord>& Rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // A column of -1 is the register's own order, newest first.
    void sort(int column, Qt::SortOrder order) override;

    // Records asked for at once: a screen or two of the table, which is all the database reads
    // to show it.
    static constexpr std::size_t kPage = 60;

  private:
    // The first page of the query, in place of what was shown.
    void Reload();
    // The row shown again after its record changed, or taken out when it no longer matches.
    void Refresh(int row);
    // The edit written; one that takes the policy off a form still issued to it asks the
    // operator first whether that form goes back to stock or is spoiled.
    TPolicyRecord Write(const TPolicyRecord& changed, TRecordField field);

    TRegisterCalls& store_;
    TDesktop& desktop_;
    QWidget* owner_;
    TLanguage language_;
    // Print times are shown and filtered in the workstation's local time.
    TUtcOffsetAt localOffset_ = LocalUtcOffsets();
    TRegisterFilter filter_;
    TRegisterQuery query_;
    std::vector<TPolicyRecord> rows_;
    std::optional<TPageKey> next_;
    bool loaded_ = false;
};

// The register of printed policies: a table of the records, newest first, sortable by every
// column; a filter by the notary, the print dates and the status, with the count and the sum of
// premiums of what is shown; the form's details edited in place, the status chosen from a list;
// the history of the record chosen; the record chosen opened in the main window; what is shown
// exported to CSV.
class TRegisterWindow : public QDialog {
  public:
    TRegisterWindow(QWidget* parent, TRegisterCalls& store, TDesktop& desktop, TLanguage language);

    // How far the register's upgrade has got, shown in place of the records while it runs.
    QLabel* UpgradeLabel;
    QLineEdit* FilterText;
    QDateEdit* PrintedFrom;
    QDateEdit* PrintedTo;
    QComboBox* Status;
    QTableView* Table;
    QLabel* TotalsLabel;
    QTableWidget* History;
    QPushButton* Open;
    QPushButton* Export;
    QPushButton* Close;

    TRegisterModel& Model() { return model_; }
    // The record of the table's current row, when there is one.
    std::optional<TPolicyRecord> Current() const;
    // Writes what the filter selects, in the order shown, to a CSV file the operator names; a
    // file already there is replaced only by a whole new one. The rows stream from a connection
    // of the export's own, as long as they take, while a progress box counts them and can stop
    // the export.
    void ExportShown();

  private:
    // The records as the filter selects them, or the register's upgrade while it runs.
    void Load();
    void ApplyFilter();
    // Shows how far the upgrade has got, looked at again every moment; the records once it ends.
    void WaitForUpgrade();
    void ShowUpgrade();
    // What the operator works the records with.
    void EnableControls(bool enabled);
    // An edit changed what the table shows: the count and the sum follow at once.
    void TotalsChanged();
    // The table shows other records, or the same in another order: the totals follow the former,
    // the first at once, the others once the operator has stopped typing.
    void TotalsMayHaveChanged();
    // The totals of what the table shows from now on, "counting" in their place meanwhile.
    void AskTotals();
    void CountTotals();
    void ShowHistory();

    TRegisterCalls& store_;
    TDesktop& desktop_;
    TLanguage language_;
    TUtcOffsetAt localOffset_ = LocalUtcOffsets();
    TRegisterModel model_;
    // Counts the totals asked for: a count asked for before the latest is not made, or not
    // shown once made. Shared with the thread that counts.
    std::shared_ptr<std::atomic<std::uint64_t>> totalsAsked_ =
        std::make_shared<std::atomic<std::uint64_t>>(0);
    // What the totals shown, or being counted, are of.
    std::optional<TRegisterQuery> totalsOf_;
    QTimer* totalsPause_;
    QTimer* upgradeLook_;
};
