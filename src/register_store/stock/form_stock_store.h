#pragma once

#include "form_stock/stock.h"

#include <QString>
#include <QVariantList>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class TRegisterStore;
class TSqlTransaction;
struct TActingUser;

// A form of a series, as a policy carries it.
struct TClaimedForm {
    std::u16string Series;
    TFormNumber Number;
    // The uid of the policy printed on it; empty where that is not known.
    std::string ClaimUid{};
};

// The forms of strict accountability in the register's database, beside its records: batches
// received, and each form in stock, issued, spoiled or lost. The database decides who gets a
// form: claiming one changes its state only while it is in stock, so of two workstations after
// the same form one gets it and the other is refused. Every value a bound parameter. What a
// user's grants do not allow (an operator receiving forms or marking one lost) the database
// refuses, and the refusal is thrown as TRegisterError with its reason.
class TFormStockStore {
  public:
    explicit TFormStockStore(TRegisterStore& store);

    // Whether any forms were ever received: an office that keeps no stock is asked no number.
    bool KeepsStock();
    std::vector<TFormBatch> Batches();
    // The series with forms in stock, in order.
    std::vector<std::u16string> SeriesInStock();
    // The lowest number of the series in stock, in the width it is printed in.
    std::optional<TFormNumber> NextInStock(const std::u16string& series);
    // Every form received and its state, for the report.
    std::vector<TStockForm> Forms();

    // Records a batch and puts its forms in stock, giving it its id. Throws TStockError naming
    // the numbers another batch of the series already brought.
    void Receive(TFormBatch& batch);
    // The form taken from stock for a policy printed on the given day, in the width it was
    // received in, whatever width it was typed in. Throws TStockError when it was never received
    // or is no longer in stock (another workstation took it meanwhile).
    // Given the uid of the policy to be printed on it, a claim made again for the same policy (its
    // answer lost, the connection dropped) finds the form its own and succeeds.
    TFormNumber Claim(const std::u16string& series, TFormNumber number,
                      std::chrono::year_month_day day, const std::string& claimUid = {});
    // A claimed form back in stock: the page never reached the printer.
    void Release(const TClaimedForm& form);
    // A form in stock or issued, spoiled on the day for the reason given.
    void MarkSpoiled(const TClaimedForm& form, const std::u16string& reason,
                     std::chrono::year_month_day day);
    // A form in stock found missing on the day.
    void MarkLost(const TClaimedForm& form, std::chrono::year_month_day day);
    // The write-off act of a spoiled or lost form.
    void WriteAct(const TClaimedForm& form, const std::u16string& actNumber,
                  std::chrono::year_month_day actDate);

  private:
    // Changes a form's state where `condition` holds; otherwise throws saying why it could not.
    void Change(const TClaimedForm& form, const QString& assignments, const QVariantList& values,
                const QString& condition, const QVariantList& conditionValues = {});

    TRegisterStore& store_;
};

// The changes of a form's state above, made in a transaction of the caller's: for a change of a
// policy's record that has to go with them, both or neither. Each throws TStockError when the
// form is not in a state for it, as the calls above.
bool KeepsStock(TSqlTransaction& transaction);
TFormNumber ClaimIn(TSqlTransaction& transaction, const TActingUser& actor,
                    const TClaimedForm& form, std::chrono::year_month_day day);
void ReleaseIn(TSqlTransaction& transaction, const TClaimedForm& form);
void SpoilIn(TSqlTransaction& transaction, const TActingUser& actor, const TClaimedForm& form,
             const std::u16string& reason, std::chrono::year_month_day day);
