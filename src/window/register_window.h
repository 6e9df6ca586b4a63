#pragma once

#include "platform/qt_conversions.h"
#include "register/policy_record.h"
#include "register/register_view.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QTableWidget;
class TDesktop;
class TRegisterCalls;

// The records shown: every cell as the export writes it, sorted by the value the column holds
// (Qt::UserRole), and the form's series, number, status, reason and note edited in place, each
// edit of a field written to the register at once over the version of the record shown. A record
// another workstation changed meanwhile is refused with who changed what, and shown as it now
// stands. A record an edit takes out of the filter leaves the table.
class TRegisterModel : public QAbstractTableModel {
  public:
    TRegisterModel(TRegisterCalls& store, TDesktop& desktop, QWidget* owner, TLanguage language);

    void SetRecords(std::vector<TPolicyRecord> records);
    // The records passing the filter, newest first.
    void Filter(const TRegisterFilter& filter);
    const std::vector<const TPolicyRecord*>& Shown() const { return shown_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  private:
    // The row shown again after its record changed, or taken out when it no longer matches.
    void Refresh(int row);

    TRegisterCalls& store_;
    TDesktop& desktop_;
    QWidget* owner_;
    TLanguage language_;
    // Print times are shown and filtered in the workstation's local time.
    TUtcOffsetAt localOffset_ = LocalUtcOffsets();
    TRegisterFilter filter_;
    std::vector<TPolicyRecord> records_;
    std::vector<const TPolicyRecord*> shown_;
};

// The register of printed policies: a table of the records, newest first, sortable by every
// column; a filter by the notary, the print dates and the status, with the count and the sum of
// premiums of what is shown; the form's details edited in place, the status chosen from a list;
// the history of the record chosen; the record chosen opened in the main window; what is shown
// exported to CSV.
class TRegisterWindow : public QDialog {
  public:
    TRegisterWindow(QWidget* parent, TRegisterCalls& store, TDesktop& desktop, TLanguage language);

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
    // Writes what is shown to a CSV file the operator names; a file already there is replaced
    // only by a whole new one.
    void ExportShown();

  private:
    void ApplyFilter();
    void ShowTotals();
    void ShowHistory();

    TRegisterCalls& store_;
    TDesktop& desktop_;
    TLanguage language_;
    TUtcOffsetAt localOffset_ = LocalUtcOffsets();
    TRegisterModel model_;
    QSortFilterProxyModel* sorted_;
};
