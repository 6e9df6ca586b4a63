/*
 * Moves a policy from one form to another in the stock when its series or number is edited. The
 * stored and edited records each yield a form; if they differ, the new one is claimed first, then
 * the old one is released or spoiled, provided it is still issued to that policy. Everything runs
 * in the caller's transaction, so an exception on the way must end in its rollback.
 */
#include "record_form.h"

#include "form_stock/form_batch.h"
#include "form_stock_store.h"
#include "policy/text_encoding.h"
#include "register_store/connection/sql_transaction.h"
#include "texts/messages.h"
#include "texts/stock_texts.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// The form a record names, when its number is a form number.
std::optional<TClaimedForm> FormOf(const TPolicyRecord& record) {
    const std::optional<TFormNumber> number = ParseFormNumber(record.FormNumber);
    if (!number) {
        return std::nullopt;
    }
    return TClaimedForm{record.FormSeries, *number};
}

// The form, with the uid it was claimed for, when it is issued to the record: claimed for it, or
// for no policy known.
std::optional<TClaimedForm> IssuedTo(TSqlTransaction& transaction, const TClaimedForm& form,
                                     const TPolicyRecord& record) {
    QSqlQuery q =
        transaction.Run(QStringLiteral("SELECT state, claim_uid FROM form_numbers "
                                       "WHERE series = ? AND value = ?"),
                        {ToQString(form.Series), static_cast<qlonglong>(form.Number.Value)});
    if (!q.next() || q.value(0).toString() != u"issued") {
        return std::nullopt;
    }
    const std::string claimUid = q.value(1).toString().toStdString();
    // A NULL or empty claim_uid passes as issued to this record; only a different, known uid rules
    // it out.
    if (!claimUid.empty() && claimUid != record.Uid) {
        return std::nullopt;
    }
    return TClaimedForm{form.Series, form.Number, claimUid};
}

} // namespace

std::u16string MoveRecordForm(TSqlTransaction& transaction, const TActingUser& actor,
                              const TPolicyRecord& stored, const TPolicyRecord& edited,
                              const TFormMove& move) {
    if (!KeepsStock(transaction)) {
        return edited.FormNumber;
    }
    // A stored number that is no form number leaves nothing to give back, while an edited one goes
    // through ReadFormNumber and is refused.
    const std::optional<TClaimedForm> left = FormOf(stored);
    std::optional<TClaimedForm> taken;
    if (!Trimmed(edited.FormNumber).empty()) {
        taken = TClaimedForm{edited.FormSeries, ReadFormNumber(edited.FormNumber)};
    }
    // Compared by value, not width: 00123 retyped as 123 is the same form, and claims nothing.
    const bool sameForm =
        left && taken && left->Series == taken->Series && left->Number.Value == taken->Number.Value;
    if (sameForm) {
        return edited.FormNumber;
    }
    std::u16string recorded;
    // Stays empty when the number was cleared; otherwise filled before the old form is handled,
    // since the spoiling reason quotes it.
    if (taken) {
        recorded = FormNumberText(
            ClaimIn(transaction, actor, {taken->Series, taken->Number, edited.Uid}, move.On));
    }
    if (const std::optional<TClaimedForm> issued =
            left ? IssuedTo(transaction, *left, stored) : std::nullopt) {
        // The new form may already be claimed here, so the caller has to roll back before asking
        // the operator and trying again.
        if (!move.FormLeft) {
            throw TFormLeftUnsaid(issued->Series, FormNumberText(issued->Number));
        }
        if (*move.FormLeft == TFormLeft::BackToStock) {
            ReleaseIn(transaction, *issued);
        } else {
            const TStockTexts& texts = StockTexts(MessageLanguage());
            SpoilIn(transaction, actor, *issued,
                    taken ? FormatText(texts.MovedToAnotherForm, {taken->Series, recorded})
                          : std::u16string(texts.NumberCleared),
                    move.On);
        }
    }
    return recorded;
}
