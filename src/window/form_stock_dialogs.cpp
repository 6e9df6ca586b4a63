/*
 * Builds the dialogs for choosing a form's number, taking in a batch of forms and writing a form
 * off. Each constructor fills its layout from top to bottom through the shared helpers, so the
 * order of the calls is the order of the rows. The number dialog asks a callback for the next form
 * whenever the series changes and shows the answer as a proposal. The other two only collect
 * input: their work is handed in by the caller, runs when OK is pressed, and decides whether the
 * dialog may close.
 */
#include "form_stock_dialogs.h"

#include "platform/date_picker.h"
#include "platform/error_guard.h"
#include "platform/qt_conversions.h"
#include "texts/language_texts.h"
#include "texts/stock_texts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// OK and Cancel in the window's language, below the form; gives OK.
QPushButton* AddButtons(QDialog& dialog, QFormLayout& form, const TStockTexts& texts) {
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(ToQString(texts.OkButton), QDialogButtonBox::AcceptRole);
    buttons->addButton(ToQString(texts.CancelButton), QDialogButtonBox::RejectRole);
    // accept is virtual, so in a TConfirmedDialog this connection reaches the override that does
    // the work first.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form.addRow(buttons);
    return ok;
}

QLineEdit* Edit(QDialog& dialog, QFormLayout& form, std::u16string_view caption,
                const QString& text = {}) {
    auto* edit = new QLineEdit(text, &dialog);
    edit->setAccessibleName(ToQString(caption));
    form.addRow(ToQString(caption), edit);
    return edit;
}

TDatePicker* DateEdit(QDialog& dialog, QFormLayout& form, TLanguage language,
                      std::u16string_view caption, std::chrono::year_month_day day) {
    auto* edit = new TDatePicker(&dialog);
    edit->setDate(ToQDate(day));
    edit->SetNotTakenMessage(ToQString(LanguageTexts(language).DateNotTakenMessage));
    edit->setAccessibleName(ToQString(caption));
    form.addRow(ToQString(caption), edit);
    return edit;
}

} // namespace

TFormNumberDialog::TFormNumberDialog(QWidget* parent, TLanguage language,
                                     const std::vector<std::u16string>& series,
                                     const std::u16string& chosen, TNextInStock nextInStock)
    : QDialog(parent), language_(language), nextInStock_(std::move(nextInStock)) {
    const TStockTexts& texts = StockTexts(language);
    setWindowTitle(ToQString(texts.NumberingTitle));
    auto* form = new QFormLayout(this);
    Prompt = new QLabel(this);
    Prompt->setWordWrap(true);
    form->addRow(Prompt);
    Series = new QComboBox(this);
    Series->setAccessibleName(ToQString(texts.SeriesCaption));
    for (const std::u16string& name : series) {
        Series->addItem(ToQString(name));
    }
    // findText gives -1 for a series that is not in the list, and max turns that into 0, the first
    // series. With an empty list nothing is selected and the chosen series is an empty text. The
    // signal is connected only later, so filling the box and this line make no offer.
    Series->setCurrentIndex(std::max(0, Series->findText(ToQString(chosen))));
    form->addRow(ToQString(texts.SeriesCaption), Series);
    Number = Edit(*this, *form, texts.NumberCaption);
    AddButtons(*this, *form, texts);
    // A register that does not answer leaves the number for the operator to type, and says why.
    connect(Series, &QComboBox::currentIndexChanged, this, [this] {
        try {
            Offer();
        } catch (const std::exception& e) {
            // Offer fails before it can replace offered_, so without this reset the form of the
            // previous series would still count as offered for the new one.
            offered_.reset();
            Number->clear();
            Prompt->setText(QString::fromUtf8(e.what()));
        }
    });
    // The first offer has to be made by hand, as the signal was not connected when the series was
    // set. An exception from this call goes to the code making the dialog; the handler above
    // covers only later changes of series.
    Offer();
}

// Replaces whatever number stands in the field, so a number typed by the operator is lost when the
// series is changed.
void TFormNumberDialog::Offer() {
    offered_ = nextInStock_(SeriesChosen());
    const QString number = offered_ ? ToQString(FormNumberText(*offered_)) : QString();
    Number->setText(number);
    // Both values go in with one arg call, which puts them in together; with two chained calls a
    // percent sign and digit inside the series could be taken for the next place.
    Prompt->setText(
        ToQString(StockTexts(language_).NumberingPrompt).arg(Series->currentText(), number));
}

std::u16string TFormNumberDialog::SeriesChosen() const {
    return ToU16(Series->currentText());
}

// Gives the text exactly as typed, neither trimmed nor checked to be a number.
std::u16string TFormNumberDialog::NumberTyped() const {
    return ToU16(Number->text());
}

TConfirmedDialog::TConfirmedDialog(QWidget* parent, TDesktop& desktop)
    : QDialog(parent), desktop_(desktop) {}

// done becomes true only when the work has returned. If it throws, that line is skipped and the
// dialog stays open with its fields unchanged. With no work set, OK simply closes the dialog.
void TConfirmedDialog::accept() {
    bool done = false;
    RunGuarded(desktop_, this, [this, &done] {
        if (work_) {
            work_();
        }
        done = true;
    });
    if (done) {
        QDialog::accept();
    }
}

TReceiveDialog::TReceiveDialog(QWidget* parent, TDesktop& desktop, TLanguage language,
                               std::chrono::year_month_day today)
    : TConfirmedDialog(parent, desktop) {
    const TStockTexts& texts = StockTexts(language);
    setWindowTitle(ToQString(texts.ReceiveTitle));
    auto* form = new QFormLayout(this);
    Series = Edit(*this, *form, texts.SeriesCaption);
    First = Edit(*this, *form, texts.FirstCaption);
    Last = Edit(*this, *form, texts.LastCaption);
    ReceivedOn = DateEdit(*this, *form, language, texts.ReceivedOnCaption, today);
    DeliveryNote = Edit(*this, *form, texts.DeliveryNoteCaption);
    ReceivedBy = Edit(*this, *form, texts.ReceivedByCaption);
    Ok = AddButtons(*this, *form, texts);
}

TWriteOffDialog::TWriteOffDialog(QWidget* parent, TDesktop& desktop, TLanguage language,
                                 std::chrono::year_month_day today, const std::u16string& series,
                                 const std::u16string& number)
    : TConfirmedDialog(parent, desktop) {
    const TStockTexts& texts = StockTexts(language);
    setWindowTitle(ToQString(texts.WriteOffTitle));
    auto* form = new QFormLayout(this);
    // Series and number are only proposals: the operator can overtype them, and they may be empty.
    Series = Edit(*this, *form, texts.SeriesCaption, ToQString(series));
    Number = Edit(*this, *form, texts.NumberCaption, ToQString(number));
    Kind = new QComboBox(this);
    Kind->setAccessibleName(ToQString(texts.WriteOffKindCaption));
    // The position in this list is what WriteOffForm switches on, so reordering the kinds changes
    // which act is carried out.
    for (const auto kind : texts.WriteOffKinds) {
        Kind->addItem(ToQString(kind));
    }
    form->addRow(ToQString(texts.WriteOffKindCaption), Kind);
    Reason = Edit(*this, *form, texts.ReasonCaption);
    LostOn = DateEdit(*this, *form, language, texts.DateCaption, today);
    ActNumber = Edit(*this, *form, texts.ActNumberCaption);
    ActDate = DateEdit(*this, *form, language, texts.ActDateCaption, today);
    Ok = AddButtons(*this, *form, texts);
}
