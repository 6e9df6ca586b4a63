#pragma once

#include "register/policy_record.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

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

// A register that cannot be opened or written, with the reason.
class TRegisterError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A form number already given to another record of the same series.
class TFormNumberTaken : public TRegisterError {
  public:
    using TRegisterError::TRegisterError;
};

// The register's records in a database, through Qt SQL, every value a bound parameter. Opening
// creates the tables on first use and brings an older schema up to date; a file that is not a
// database is reported and left as it is.
class TRegisterStore {
  public:
    explicit TRegisterStore(const TRegisterConnection& connection);
    ~TRegisterStore();
    TRegisterStore(const TRegisterStore&) = delete;
    TRegisterStore& operator=(const TRegisterStore&) = delete;

    const TRegisterConnection& Connection() const { return connection_; }

    // Stores a new record and gives it its id.
    void Add(TPolicyRecord& record);
    // Every record, newest first.
    std::vector<TPolicyRecord> All();
    // What the operator fills in afterwards. Throws TFormNumberTaken when the series and number
    // belong to another record; an empty number is no number.
    void UpdateForm(std::int64_t id, const std::u16string& series, const std::u16string& number,
                    TRecordStatus status, const std::u16string& reason, const std::u16string& note);
    // The notaries' names, the most recently printed first, each once.
    std::vector<std::u16string> NotaryNames();
    // The latest record of a notary, if any.
    std::optional<TPolicyRecord> LatestOf(const std::u16string& notaryName);

    // The schema version the code brings a register up to.
    static constexpr int kSchemaVersion = 1;

  private:
    void Insert(TPolicyRecord& record);

    QString name_; // of the Qt SQL connection
    TRegisterConnection connection_;
};
