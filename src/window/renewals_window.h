#pragma once

#include "policy/choices.h"
#include "register/policy_record.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <chrono>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPagedPaintDevice;
class QPushButton;
class QTableView;
class TDesktop;
class TRegisterCalls;

// The list's rows as the core writes them: a heading, then a row a policy, its end date in red
// once passed. Only the rows shown are drawn, however many the list holds.
class TRenewalsModel : public QAbstractTableModel {
  public:
    void Show(std::vector<std::vector<std::u16string>> rows, std::vector<bool> passed);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::vector<std::vector<std::u16string>> rows_;
    std::vector<bool> passed_;
};

// The policies due for renewal within the days chosen (or passed within the last 30), as the
// register selects them, by end date: an end date passed in red, their count and the sum of their
// premiums below; printed on A4 and exported to CSV as the register's export is written. *Renew*
// closes the window with the policy chosen, for the main window to fill in.
class TRenewalsWindow : public QDialog {
  public:
    TRenewalsWindow(QWidget* parent, TRegisterCalls& store, TDesktop& desktop, TLanguage language,
                    std::chrono::year_month_day today);

    QComboBox* Days;
    QTableView* Table;
    QLabel* TotalsLabel;
    QPushButton* Renew;
    QPushButton* Print;
    QPushButton* Csv;
    QPushButton* Close;

    const std::vector<TPolicyRecord>& Due() const { return due_; }
    // The policy of the table's current row, when there is one.
    std::optional<TPolicyRecord> Chosen() const;
    void PrintList();
    void ExportCsv();

  private:
    // The list for the days chosen, read from the register again.
    void Reload();
    void RenewChosen();
    // The list as pages of A4 in the window's language, the insurer's name above it.
    void Render(QPagedPaintDevice& device) const;

    TRegisterCalls& store_;
    TDesktop& desktop_;
    TLanguage language_;
    std::chrono::year_month_day today_;
    std::vector<TPolicyRecord> due_;
    TRenewalsModel model_;
};
