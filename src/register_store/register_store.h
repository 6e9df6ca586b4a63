#pragma once

#include "acting_user.h"
#include "register/policy_record.h"
#include "register/record_history.h"
#include "register_errors.h"
#include "register_schema.h"
#include "sql_connection.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class TSqlTransaction;

// Where the register is kept: an SQLite file of this workstation's own (the default), or one
// PostgreSQL database the office's workstations share.
struct TRegisterConnection {
    QString Driver = QStringLiteral("QSQLITE"); // or "QPSQL"
    QString Database;                           // SQLite: the file; PostgreSQL: the database
    QString Host;
    int Port = 5432;
    QString User;
    QString SslMode; // PostgreSQL's sslmode: disable, require, verify-full…
    // What messages name it by: the file, or user@host:port/database.
    QString Name() const;
};

// The connection the settings name (QSettings "notary-polis"/"register": Driver, Host, Port,
// Database, User, SslMode), or else the SQLite file in the application's data folder. No password
// is ever read from the settings: PostgreSQL's own password file gives it.
TRegisterConnection RegisterConnectionFromSettings();

// The register's records in a database, through Qt SQL, every value a bound parameter. Opening
// creates the tables on first use and brings an older schema up to date; a file that is not a
// database is reported and left as it is. Every change to a record is kept in its history, with
// who made it and when. A server that dropped the connection (a restart) is connected to again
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

    // Stores a new record with its "recorded" history line, and gives it its id and version. A
    // record whose uid the register already holds is not stored again: it gets the id of the one
    // there.
    void Add(TPolicyRecord& record);
    // Every record, newest first.
    std::vector<TPolicyRecord> All();
    // Writes one field the operator fills in afterwards: `edited` is the record as it was read,
    // with that field changed. Gives the record as it now stands. Throws TRecordChanged when the
    // record is no longer at the version it was read at, TFormNumberTaken when the series and
    // number belong to another record (an empty number is no number).
    TPolicyRecord Edit(const TPolicyRecord& edited, TRecordField field);
    // A record's history, oldest first.
    std::vector<TRecordChange> History(std::int64_t id);
    // The notaries' names, the most recently printed first, each once.
    std::vector<std::u16string> NotaryNames();
    // The latest record of a notary, if any.
    std::optional<TPolicyRecord> LatestOf(const std::u16string& notaryName);

    // The schema version the code brings a register up to.
    static constexpr int kSchemaVersion = kRegisterSchemaVersion;

  private:
    void Insert(TSqlTransaction& transaction, TPolicyRecord& record);
    std::optional<std::int64_t> IdOf(TSqlTransaction& transaction, const std::string& uid);
    void AddHistory(TSqlTransaction& transaction, const TRecordChange& change, std::int64_t id);
    // The edited field written, if the record is still at the version it was read at.
    std::optional<TPolicyRecord> WriteOver(const TPolicyRecord& edited, TRecordField field);
    // The refusal of an edit made on an earlier version: what changed since, and the record now.
    TRecordChanged ChangedMeanwhile(const TPolicyRecord& edited);
    std::vector<TRecordChange> HistorySince(std::int64_t id, std::int64_t version);

    TRegisterConnection connection_;
    TActingUser actor_;
    TSqlConnection sql_;
};
