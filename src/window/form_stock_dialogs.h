#pragma once

#include "form_stock/stock.h"
#include "policy/choices.h"

#include <QDialog>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDatePicker;
class TDesktop;

// Asked when page one is about to be sent: the form to print on, the lowest in stock of the
// series offered, which the operator confirms against the form in the printer or replaces by the
// number of the form actually loaded.
class TFormNumberDialog : public QDialog {
  public:
    using TNextInStock = std::function<std::optional<TFormNumber>(const std::u16string&)>;
    TFormNumberDialog(QWidget* parent, TLanguage language,
                      const std::vector<std::u16string>& series, const std::u16string& chosen,
                      TNextInStock nextInStock);

    QComboBox* Series;
    QLabel* Prompt;
    QLineEdit* Number;

    std::u16string SeriesChosen() const;
    std::u16string NumberTyped() const;
    // What was offered for the series chosen, if the series has any form in stock.
    const std::optional<TFormNumber>& Offered() const { return offered_; }

  private:
    void Offer();

    TLanguage language_;
    TNextInStock nextInStock_;
    std::optional<TFormNumber> offered_;
};

// A dialog whose confirmation does its work before it closes: a refusal is shown over it in the
// error box, and it stays open with what was typed, to be put right or cancelled.
class TConfirmedDialog : public QDialog {
  public:
    TConfirmedDialog(QWidget* parent, TDesktop& desktop);

    QPushButton* Ok = nullptr;

    // What confirming does; it throws to refuse.
    void OnConfirm(std::function<void()> work) { work_ = std::move(work); }
    void accept() override;

  private:
    TDesktop& desktop_;
    std::function<void()> work_;
};

// A batch of forms as it came: series, first and last number, the day, the delivery note and who
// received it.
class TReceiveDialog : public TConfirmedDialog {
  public:
    TReceiveDialog(QWidget* parent, TDesktop& desktop, TLanguage language,
                   std::chrono::year_month_day today);

    QLineEdit* Series;
    QLineEdit* First;
    QLineEdit* Last;
    TDatePicker* ReceivedOn;
    QLineEdit* DeliveryNote;
    QLineEdit* ReceivedBy;
};

// A form written off: spoiled with its reason (today), lost on the day it was found missing, or
// the write-off act of either.
class TWriteOffDialog : public TConfirmedDialog {
  public:
    TWriteOffDialog(QWidget* parent, TDesktop& desktop, TLanguage language,
                    std::chrono::year_month_day today, const std::u16string& series,
                    const std::u16string& number);

    QLineEdit* Series;
    QLineEdit* Number;
    QComboBox* Kind; // in the order of TStockTexts::WriteOffKinds
    QLineEdit* Reason;
    TDatePicker* LostOn;
    QLineEdit* ActNumber;
    TDatePicker* ActDate;
};
