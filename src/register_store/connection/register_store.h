#pragma once

#include "acting_user.h"
#include "monthly_report/monthly_figures.h"
#include "register/policy_record.h"
#include "register/record_history.h"
#include "register/register_view.h"
#include "register_connection.h"
#include "register_errors.h"
#include "register_store/schema/register_schema.h"
#include "register_store/stock/record_form.h"
#include "renewals/renewal_due.h"
#include "sql_connection.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <vector>

class TSqlTransaction;

// Where a page of the register ended: the value its last record has in the column sorted by, and
// that record's id. The next page begins after it.
struct TPageKey {
    QVariant Value;
    std::int64_t Id = 0;
};

// How a record comes into the register: printed now, or given again from the journal of the
// workstation that printed it, after the register lost it.
enum class TRecordedAs { Printed, RestoredFromJournal };
// One month's issued policies by territory and by tariff, as the database summed them.
struct TMonthBreakdown {
    std::vector<std::pair<int, TMonthFigures>> ByTerritory;
    std::vector<std::pair<std::u16string, TMonthFigures>> ByTariff;
};

// Records in the order asked for, and where the next page begins when there may be more.
struct TRegisterPage {
    std::vector<TPolicyRecord> Records;
    std::optional<TPageKey> Next;
};

// The register's records in a database, through Qt SQL, every value a bound parameter. Opening
// creates the tables on first use and brings an older schema up to date; a file that is not a
// database is reported and left as it is. Every change to a record is kept in its history, with
// who made it and when (PostgreSQL writes it itself, naming its own user beside the
// workstation's). A server that dropped the connection (a restart) is connected to again
// by whichever call comes next.
class TRegisterStore {
  public:
    explicit TRegisterStore(const TRegisterConnection& connection,
                            TActingUser actor = ActingUser());
    TRegisterStore(const TRegisterStore&) = delete;
    TRegisterStore& operator=(const TRegisterStore&) = delete;

    const TRegisterConnection& Connection() const { return connection_; }
    // The register's connection and who acts on it, for the tables kept beside the records.
    QSqlDatabase Database() const { return sql_.Database(); }
    const TActingUser& Actor() const { return actor_; }

    // Stores a new record with its "recorded" history line (which says so when it is restored
    // from the journal), and gives it its id and version. A record whose uid the register already
    // holds is not stored again: it gets the id of the one there, and false comes back.
    bool Add(TPolicyRecord& record, TRecordedAs as = TRecordedAs::Printed);
    // Of these uids, those the register holds no record of.
    std::vector<std::string> Lacking(const std::vector<std::string>& uids);
    // Every record, newest first.
    std::vector<TPolicyRecord> All();
    // Up to `limit` records of those the query selects, in its order, after `after` when given:
    // read off the index of the column sorted by, so that a page costs the same however many
    // records the register holds.
    TRegisterPage Page(const TRegisterQuery& query, const std::optional<TPageKey>& after,
                       std::size_t limit);
    // A filter's text that at least this many records hold is looked for in SQLite by reading
    // the records in the order shown until a page is full; one held by fewer, by gathering
    // them off the trigram index.
    static constexpr std::size_t kReadInOrderFrom = 10'000;
    // The count and the exact sum of the premiums of the records the query selects.
    TRegisterTotals Totals(const TRegisterQuery& query);
    // Writes one field the operator fills in afterwards: `edited` is the record as it was read,
    // with that field changed. Gives the record as it now stands. Throws TRecordChanged when the
    // record is no longer at the version it was read at, TFormNumberTaken when the series and
    // number belong to another record (an empty number is no number). A new series or number
    // moves the policy between forms of the stock with it, as MoveRecordForm says.
    TPolicyRecord Edit(const TPolicyRecord& edited, TRecordField field, const TFormMove& move = {});
    // A record's history, oldest first.
    std::vector<TRecordChange> History(std::int64_t id);
    // The names of the notaries whose name holds `typed`, whatever its case or script (folded
    // as the filter folds), the most recently printed first, each once, `limit` at most.
    std::vector<std::u16string> NotaryNames(const std::u16string& typed = {},
                                            std::size_t limit = 100);
    // The latest record of a notary, if any.
    std::optional<TPolicyRecord> LatestOf(const std::u16string& notaryName);
    // The record of the policy with this uid, if the register has it.
    std::optional<TPolicyRecord> ByUid(const std::string& uid);
    // The issued policies whose end date falls within the period, of which the register holds
    // no later issued policy of the same notary (by its key, then by id for one of the same end)
    // and no issued renewal, by end date.
    std::vector<TPolicyRecord> RenewalsDue(const TRenewalPeriod& period);
    // How many those are.
    std::size_t RenewalsDueCount(const TRenewalPeriod& period);
    // For each month, the policies printed in it issued and spoiled and the exact sum of the
    // issued ones' premiums; read off the index of print times, a month's records each.
    std::vector<TMonthFigures> MonthFigures(const std::vector<TMonthBounds>& months);
    // One month's issued policies by territory and by tariff (as typed), in their order.
    TMonthBreakdown MonthBreakdown(const TMonthBounds& month);

    // The schema version the code brings a register up to.
    static constexpr int kSchemaVersion = kRegisterSchemaVersion;

  private:
    void Insert(TSqlTransaction& transaction, TPolicyRecord& record);
    // The notary's row made, or given this record's requisites when it is the notary's latest.
    void NoteNotary(TSqlTransaction& transaction, const TPolicyRecord& record);
    std::optional<std::int64_t> IdOf(TSqlTransaction& transaction, const std::string& uid);
    // PostgreSQL writes the history itself: the transaction tells it the workstation's user and
    // name, and true comes back. SQLite's history is the program's to write.
    bool ClaimActor(TSqlTransaction& transaction, TRecordedAs as = TRecordedAs::Printed);
    void AddHistory(TSqlTransaction& transaction, const TRecordChange& change, std::int64_t id);
    // The edited field written, if the record is still at the version it was read at.
    std::optional<TPolicyRecord> WriteOver(TPolicyRecord edited, TRecordField field,
                                           const TFormMove& move);
    // The refusal of an edit made on an earlier version: what changed since, and the record now.
    TRecordChanged ChangedMeanwhile(const TPolicyRecord& edited);
    std::vector<TRecordChange> HistorySince(std::int64_t id, std::int64_t version);

    TRegisterConnection connection_;
    TActingUser actor_;
    TSqlConnection sql_;
};
