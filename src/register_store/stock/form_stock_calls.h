#pragma once

#include "form_stock_store.h"
#include "register_store/connection/register_calls.h"

#include <functional>

// The form stock as the window asks it: each call of TFormStockStore's of the same name, made on
// the register's own thread and waited for a short while at most (see TRegisterCalls).
class TFormStockCalls {
  public:
    explicit TFormStockCalls(TRegisterCalls& calls) : calls_(calls) {}

    // Waits `within` at most, as TRegisterCalls::Wait.
    bool KeepsStock(std::chrono::milliseconds within = TRegisterCalls::kAnswerWithin);
    // Whether the office keeps forms, given to `then` on the window's thread once the register
    // answers; nothing when it cannot.
    void KeepsStockLater(std::function<void(bool)> then);
    std::vector<TFormBatch> Batches();
    std::vector<std::u16string> SeriesInStock();
    std::optional<TFormNumber> NextInStock(const std::u16string& series);
    std::vector<TStockForm> Forms();
    void Receive(TFormBatch& batch);
    TFormNumber Claim(const std::u16string& series, TFormNumber number,
                      std::chrono::year_month_day day, const std::string& claimUid);
    void Release(const TClaimedForm& form);
    void MarkSpoiled(const TClaimedForm& form, const std::u16string& reason,
                     std::chrono::year_month_day day);
    void MarkLost(const TClaimedForm& form, std::chrono::year_month_day day);
    void WriteAct(const TClaimedForm& form, const std::u16string& actNumber,
                  std::chrono::year_month_day actDate);

  private:
    TRegisterCalls& calls_;
};
