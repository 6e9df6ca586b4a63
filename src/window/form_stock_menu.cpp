/*
 * Runs the stock dialogs and turns what was typed into calls on the stock. Each function makes its
 * dialog, gives it the work through OnConfirm and then executes it, so reading the fields and
 * calling the stock both happen while the dialog is still open. The work refers to the dialog and
 * the stock by reference, which holds because the dialog does not outlive the function.
 */
#include "form_stock_menu.h"

#include "form_stock/form_batch.h"
#include "form_stock_dialogs.h"
#include "platform/date_picker.h"
#include "platform/desktop.h"
#include "platform/qt_conversions.h"
#include "register_store/stock/form_stock_calls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

bool ReceiveForms(QWidget* owner, TDesktop& desktop, TLanguage language, TFormStockCalls& stock) {
    TReceiveDialog dialog(owner, desktop, language, desktop.Today());
    dialog.OnConfirm([&stock, &dialog] {
        // The fields are read into a batch first, so input that ReadBatch refuses by throwing does
        // not reach the stock.
        TFormBatch batch =
            ReadBatch(ToU16(dialog.Series->text()), ToU16(dialog.First->text()),
                      ToU16(dialog.Last->text()), ToYearMonthDay(dialog.ReceivedOn->date()),
                      ToU16(dialog.DeliveryNote->text()), ToU16(dialog.ReceivedBy->text()));
        stock.Receive(batch);
    });
    return desktop.ExecDialog(dialog);
}

void WriteOffForm(QWidget* owner, TDesktop& desktop, TLanguage language, TFormStockCalls& stock,
                  const std::optional<TClaimedForm>& lastPrintedOn) {
    TWriteOffDialog dialog(owner, desktop, language, desktop.Today(),
                           lastPrintedOn ? lastPrintedOn->Series : std::u16string(),
                           lastPrintedOn ? FormNumberText(lastPrintedOn->Number)
                                         : std::u16string());
    dialog.OnConfirm([&stock, &desktop, &dialog] {
        const TClaimedForm form{Trimmed(ToU16(dialog.Series->text())),
                                ReadFormNumber(ToU16(dialog.Number->text()))};
        // Follows the order of the kinds in the dialog. A spoiled form is dated today whatever the
        // date fields say, and each case reads only the fields it needs.
        switch (dialog.Kind->currentIndex()) {
        case 0:
            stock.MarkSpoiled(form, ToU16(dialog.Reason->text()), desktop.Today());
            break;
        case 1:
            stock.MarkLost(form, ToYearMonthDay(dialog.LostOn->date()));
            break;
        default:
            stock.WriteAct(form, ToU16(dialog.ActNumber->text()),
                           ToYearMonthDay(dialog.ActDate->date()));
            break;
        }
    });
    desktop.ExecDialog(dialog);
}
