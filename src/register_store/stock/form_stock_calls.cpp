/*
 * Passes each call to the register's thread as a lambda that builds a TFormStockStore over the
 * store it is given and calls the method of the same name there. Wait gives the lambda's result
 * back to the caller, while Later hands it to a callback. The lambdas capture their arguments by
 * value, so one that outlasts its caller's wait still reads copies of its own.
 */
#include "form_stock_calls.h"

bool TFormStockCalls::KeepsStock(std::chrono::milliseconds within) {
    return calls_.Wait([](TRegisterStore& store) { return TFormStockStore(store).KeepsStock(); },
                       within);
}

void TFormStockCalls::KeepsStockLater(std::function<void(bool)> then) {
    calls_.Later([](TRegisterStore& store) { return TFormStockStore(store).KeepsStock(); },
                 std::move(then));
}

std::vector<TFormBatch> TFormStockCalls::Batches() {
    return calls_.Wait([](TRegisterStore& store) { return TFormStockStore(store).Batches(); });
}

std::vector<std::u16string> TFormStockCalls::SeriesInStock() {
    return calls_.Wait(
        [](TRegisterStore& store) { return TFormStockStore(store).SeriesInStock(); });
}

std::optional<TFormNumber> TFormStockCalls::NextInStock(const std::u16string& series) {
    return calls_.Wait(
        [series](TRegisterStore& store) { return TFormStockStore(store).NextInStock(series); });
}

std::vector<TStockForm> TFormStockCalls::Forms() {
    return calls_.Wait([](TRegisterStore& store) { return TFormStockStore(store).Forms(); });
}

void TFormStockCalls::Receive(TFormBatch& batch) {
    // Receiving fills in the batch's Id, so the lambda changes its own copy (hence mutable) and
    // returns it. The caller's batch is assigned only once the answer is there, and stays as it
    // was if Wait throws.
    batch = calls_.Wait([batch](TRegisterStore& store) mutable {
        TFormStockStore(store).Receive(batch);
        return batch;
    });
}

TFormNumber TFormStockCalls::Claim(const std::u16string& series, TFormNumber number,
                                   std::chrono::year_month_day day, const std::string& claimUid) {
    // With a claimUid, a caller left without an answer may ask again: the same claim succeeds a
    // second time, unless the form was given back meanwhile.
    return calls_.Wait([series, number, day, claimUid](TRegisterStore& store) {
        return TFormStockStore(store).Claim(series, number, day, claimUid);
    });
}

void TFormStockCalls::Release(const TClaimedForm& form) {
    calls_.Wait([form](TRegisterStore& store) { TFormStockStore(store).Release(form); });
}

void TFormStockCalls::MarkSpoiled(const TClaimedForm& form, const std::u16string& reason,
                                  std::chrono::year_month_day day) {
    calls_.Wait([form, reason, day](TRegisterStore& store) {
        TFormStockStore(store).MarkSpoiled(form, reason, day);
    });
}

void TFormStockCalls::MarkLost(const TClaimedForm& form, std::chrono::year_month_day day) {
    calls_.Wait([form, day](TRegisterStore& store) { TFormStockStore(store).MarkLost(form, day); });
}

void TFormStockCalls::WriteAct(const TClaimedForm& form, const std::u16string& actNumber,
                               std::chrono::year_month_day actDate) {
    calls_.Wait([form, actNumber, actDate](TRegisterStore& store) {
        TFormStockStore(store).WriteAct(form, actNumber, actDate);
    });
}
