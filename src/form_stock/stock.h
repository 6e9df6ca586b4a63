#pragma once

#include "form_number.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

// Why a stock operation is refused, in the window's language.
class TStockError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Every form of the stock is in exactly one of these.
enum class TFormState { InStock = 0, Issued = 1, Spoiled = 2, Lost = 3 };

// Forms received together: one series, consecutive numbers of one width.
struct TFormBatch {
    std::int64_t Id = 0;
    std::u16string Series{};
    TFormNumber First{}, Last{};
    std::chrono::year_month_day ReceivedOn{};
    std::u16string DeliveryNote{}, ReceivedBy{};
    // The first and last number as the register holds them, where they are no form numbers
    // (written there past the program): such a batch brings no number, and is shown, not counted.
    std::u16string Unreadable{};

    TNumberRange Range() const { return {First.Value, Last.Value, First.Width}; }
};

// One form of the stock and the days it changed state; a form back in stock has none.
struct TStockForm {
    std::u16string Series{};
    std::int64_t Value = 0;
    TFormState State = TFormState::InStock;
    std::optional<std::chrono::year_month_day> IssuedOn{}, SpoiledOn{}, LostOn{};
    std::u16string SpoiledReason{}, ActNumber{};
    std::optional<std::chrono::year_month_day> ActDate{};
    // The number as the register holds it, where it is no form number: shown, not counted.
    std::u16string Unreadable{};
    // Issued, and no policy of the register carries it.
    bool WithoutPolicy = false;
};
