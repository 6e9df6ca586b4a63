#pragma once

#include "platform/qt_conversions.h"
#include "register/policy_record.h"
#include "register_store/connection/acting_user.h"

#include <QDate>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

class TSqlTransaction;

// What becomes of the form a policy leaves when its series or number is changed or cleared in the
// register: back in stock (it was never printed on) or spoiled.
enum class TFormLeft { BackToStock, Spoiled };

// How an edit of a policy's series or number treats the stock: the fate of the form left, once
// the operator has said it, and the day the forms change state.
struct TFormMove {
    std::optional<TFormLeft> FormLeft{};
    std::chrono::year_month_day On = ToYearMonthDay(QDate::currentDate());
};

// An edit that would take a policy off a form still issued to it, made before the operator said
// what became of that form: nothing was written. Carries the form, to be named in the question.
class TFormLeftUnsaid : public std::runtime_error {
  public:
    TFormLeftUnsaid(std::u16string series, std::u16string number)
        : std::runtime_error("the fate of the form left is not said"), series_(std::move(series)),
          number_(std::move(number)) {}
    const std::u16string& Series() const { return series_; }
    const std::u16string& Number() const { return number_; }

  private:
    std::u16string series_, number_;
};

// The stock's side of an edit of a policy's form series or number, in the edit's transaction, so
// that the record and the stock change together or not at all. In an office that keeps stock the
// new form is taken from stock for the policy (a number that is none, or not in stock, is refused
// with TStockError), and the form left, when it is still issued to the policy, goes back to stock
// or is spoiled as `move` says (TFormLeftUnsaid when it says nothing). Gives the number to record:
// as the form was received, zeros included; as typed where the office keeps no stock.
std::u16string MoveRecordForm(TSqlTransaction& transaction, const TActingUser& actor,
                              const TPolicyRecord& stored, const TPolicyRecord& edited,
                              const TFormMove& move);
