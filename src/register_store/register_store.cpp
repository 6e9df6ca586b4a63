/*
 * Keeps policy records in an SQLite file or a PostgreSQL database through one named Qt SQL
 * connection. The constructor opens the connection and runs the schema steps the database still
 * lacks; later calls look the connection up again by its name, and the destructor closes and
 * unregisters it. Writes bind the record's fields by position, and reads turn rows back into
 * records through one shared column list, so the SQL text and the C++ order have to change
 * together. Database errors leave as exceptions carrying the driver's text.
 */
#include "register_store.h"

#include "platform/qt_conversions.h"
#include "texts/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <numeric>

namespace {

// A NULL column comes out as an empty string, which is how a record without a form number is read
// back.
std::u16string U16(const QVariant& value) {
    return value.toString().toStdU16String();
}

bool IsPostgres(const QSqlDatabase& db) {
    return db.driverName() == u"QPSQL";
}

// The schema, a step for each version; a register at version n gets the steps after n.
std::vector<QStringList> Migrations(bool postgres) {
    // AUTOINCREMENT keeps SQLite from giving out the id of a deleted row again, so a larger id
    // means a later record; the orderings below rely on that to break ties.
    const QString id = postgres ? QStringLiteral("BIGSERIAL PRIMARY KEY")
                                : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    // A step's place in this list is its version: the first entry takes a register from 0 to 1.
    // New steps go at the end, since a register already past a step does not run it again and
    // would miss an edit made to it.
    return {
        {
            QStringLiteral("CREATE TABLE policies ("
                           "id %1, printed_at TEXT NOT NULL, operator TEXT NOT NULL, "
                           "workstation TEXT NOT NULL, printer TEXT NOT NULL, "
                           "language INTEGER NOT NULL, base_amount TEXT NOT NULL, "
                           "tariff TEXT NOT NULL, territory INTEGER NOT NULL, "
                           "term INTEGER NOT NULL, start_date TEXT NOT NULL, "
                           "end_date TEXT NOT NULL, issue_date TEXT NOT NULL, "
                           "notary_name TEXT NOT NULL, notary_requisites TEXT NOT NULL, "
                           "sum_display TEXT NOT NULL, premium_display TEXT NOT NULL, "
                           "insurer_name TEXT NOT NULL, insurer_address TEXT NOT NULL, "
                           "form_series TEXT NOT NULL DEFAULT '', form_number TEXT, "
                           "status INTEGER NOT NULL DEFAULT 0, "
                           "spoiled_reason TEXT NOT NULL DEFAULT '', "
                           "note TEXT NOT NULL DEFAULT '')")
                .arg(id),
            // A form number is used once within its series; records with no number yet hold
            // NULL, which the index lets repeat.
            QStringLiteral("CREATE UNIQUE INDEX policies_form ON policies (form_series, "
                           "form_number)"),
            // The register's order, newest first, read straight off the index.
            QStringLiteral("CREATE INDEX policies_printed ON policies (printed_at, id)"),
            QStringLiteral("CREATE INDEX policies_notary ON policies (notary_name)"),
        },
    };
}

// Both texts go in with a single arg call, so a percent sign followed by a digit inside the
// connection's name is not taken for the place of the reason.
[[noreturn]] void Fail(const TRegisterConnection& connection, const QString& reason) {
    throw TRegisterError(
        ToQString(Messages().RegisterUnavailable).arg(connection.Name(), reason).toStdString());
}

QString Reason(const QSqlError& error) {
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("unknown reason") : text;
}

// Unique violations: SQLite's extended code 2067, PostgreSQL's SQLSTATE 23505.
bool IsUniqueViolation(const QSqlError& error) {
    return error.nativeErrorCode() == u"2067" || error.nativeErrorCode() == u"23505";
}

// Reads by position, 0 for id up to 23 for note, so the query must select kColumns in exactly that
// order. The enums are plain casts of the stored integers with no range check, which makes their
// numeric values part of the stored format.
TPolicyRecord RecordFrom(const QSqlQuery& q) {
    TPolicyRecord r;
    r.Id = q.value(0).toLongLong();
    r.PrintedAtUtc = q.value(1).toString().toStdString();
    r.Operator = U16(q.value(2));
    r.Workstation = U16(q.value(3));
    r.Printer = U16(q.value(4));
    r.Language = static_cast<TLanguage>(q.value(5).toInt());
    r.BaseAmountText = U16(q.value(6));
    r.TariffText = U16(q.value(7));
    r.Territory = static_cast<TTerritory>(q.value(8).toInt());
    r.Term = static_cast<TPolicyTerm>(q.value(9).toInt());
    r.StartDate = DateFromIso(q.value(10).toString().toStdString());
    r.EndDate = DateFromIso(q.value(11).toString().toStdString());
    r.IssueDate = DateFromIso(q.value(12).toString().toStdString());
    r.NotaryName = U16(q.value(13));
    r.NotaryRequisites = U16(q.value(14));
    r.SumDisplay = U16(q.value(15));
    r.PremiumDisplay = U16(q.value(16));
    r.InsurerNameLine = U16(q.value(17));
    r.InsurerAddressLine = U16(q.value(18));
    r.FormSeries = U16(q.value(19));
    r.FormNumber = U16(q.value(20));
    r.Status = static_cast<TRecordStatus>(q.value(21).toInt());
    r.SpoiledReason = U16(q.value(22));
    r.Note = U16(q.value(23));
    return r;
}

// The order is a contract with RecordFrom: a column added in the middle shifts the index of those
// after it, with no error from the compiler.
const QString kColumns = QStringLiteral(
    "id, printed_at, operator, workstation, printer, language, base_amount, tariff, territory, "
    "term, start_date, end_date, issue_date, notary_name, notary_requisites, sum_display, "
    "premium_display, insurer_name, insurer_address, form_series, form_number, status, "
    "spoiled_reason, note");

} // namespace

QString TRegisterConnection::Name() const {
    // For PostgreSQL this gives, for example, clerk@localhost:5432/notary_polis.
    if (Driver == u"QPSQL") {
        return QStringLiteral("%1@%2:%3/%4").arg(User, Host).arg(Port).arg(Database);
    }
    return QDir::toNativeSeparators(Database);
}

TRegisterConnection RegisterConnectionFromSettings() {
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                             QStringLiteral("notary-polis"), QStringLiteral("register"));
    TRegisterConnection connection;
    // Any value but QPSQL, a missing one included, falls through to the SQLite file. The defaults
    // below stand in for absent keys; a key that is present but empty keeps its empty value.
    if (settings.value(QStringLiteral("Driver")).toString() == u"QPSQL") {
        connection.Driver = QStringLiteral("QPSQL");
        connection.Host =
            settings.value(QStringLiteral("Host"), QStringLiteral("localhost")).toString();
        connection.Port = settings.value(QStringLiteral("Port"), 5432).toInt();
        connection.Database =
            settings.value(QStringLiteral("Database"), QStringLiteral("notary_polis")).toString();
        connection.User = settings.value(QStringLiteral("User")).toString();
        connection.SslMode =
            settings.value(QStringLiteral("SslMode"), QStringLiteral("prefer")).toString();
        return connection;
    }
    connection.Database = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                          QStringLiteral("/register.sqlite");
    return connection;
}

// The random suffix gives this store a connection name of its own, as Qt keeps connections in a
// table shared by the whole process and adding a name twice replaces the first connection.
TRegisterStore::TRegisterStore(const TRegisterConnection& connection)
    : name_(QStringLiteral("register-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      connection_(connection) {
    QSqlDatabase db = QSqlDatabase::addDatabase(connection.Driver, name_);
    if (!db.isValid()) {
        Fail(connection,
             QStringLiteral("the %1 driver of Qt SQL is not installed").arg(connection.Driver));
    }
    db.setDatabaseName(connection.Database);
    if (IsPostgres(db)) {
        db.setHostName(connection.Host);
        db.setPort(connection.Port);
        db.setUserName(connection.User);
        // Seconds: a server that does not answer is given up after about five, instead of holding
        // the caller for the system's own network timeout.
        QString options = QStringLiteral("connect_timeout=5");
        // With no mode given the option is left out and the PostgreSQL client library applies its
        // own default.
        if (!connection.SslMode.isEmpty()) {
            options += QStringLiteral(";sslmode=") + connection.SslMode;
        }
        db.setConnectOptions(options);
    } else {
        // SQLite creates a missing file but not a missing folder, so the folder is made before
        // opening.
        QDir().mkpath(QFileInfo(connection.Database).absolutePath());
        // Another operator's program may be writing: wait for it rather than fail.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    if (!db.open()) {
        const QString reason = Reason(db.lastError());
        // A constructor that throws gets no destructor call, so the connection is unregistered
        // here. The handle is emptied first, because Qt expects no QSqlDatabase to refer to a
        // connection that is being removed; the reason is copied before that, while the handle can
        // still give it.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        Fail(connection, reason);
    }
    // Runs one statement and returns its query, so that a caller can read the rows. On failure it
    // lets go of the query, then the connection, then the name, in that order, and throws; closing
    // with a transaction open makes the database discard the unfinished step.
    const auto run = [&](const QString& sql) {
        QSqlQuery query(db);
        if (!query.exec(sql)) {
            const QString reason = Reason(query.lastError());
            query = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            Fail(connection, reason);
        }
        return query;
    };
    // The encoding has to be set before anything is written, as SQLite fixes it when the database
    // is created.
    if (!IsPostgres(db)) {
        // Qt reads SQLite's texts as UTF-16: a new register stores them so (an existing one
        // keeps its encoding).
        run(QStringLiteral("PRAGMA encoding = 'UTF-16le'"));
        // With a write-ahead log, readers go on reading while another program writes; writers
        // still take turns, which is what the busy timeout is for.
        run(QStringLiteral("PRAGMA journal_mode=WAL"));
        // Reading the whole register for its window goes through memory, not a read a page.
        run(QStringLiteral("PRAGMA mmap_size=1073741824"));
        // A negative size is counted in KiB, so this is a page cache of up to 64 MiB.
        run(QStringLiteral("PRAGMA cache_size=-65536"));
    }
    run(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"));
    QSqlQuery current = run(QStringLiteral("SELECT MAX(version) FROM schema_version"));
    // MAX over an empty table still returns one row holding NULL, which toInt turns into 0: a new
    // register therefore starts from the first step.
    const int version = current.next() ? current.value(0).toInt() : 0;
    // The finished query is released before the schema changes, since an unfinished read can keep
    // SQLite's tables locked.
    current = QSqlQuery();
    const std::vector<QStringList> steps = Migrations(IsPostgres(db));
    // With one step in the list, a register at version 0 runs steps[0] and records version 1; one
    // already at 1, or at a higher version, skips the loop.
    for (int step = version; step < static_cast<int>(steps.size()); ++step) {
        // The step's statements and its version row are committed together, so a step cut short is
        // not marked as done and runs again at the next opening.
        db.transaction();
        for (const QString& sql : steps[static_cast<std::size_t>(step)]) {
            run(sql);
        }
        QSqlQuery mark(db);
        mark.prepare(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"));
        mark.addBindValue(step + 1);
        if (!mark.exec()) {
            Fail(connection, Reason(mark.lastError()));
        }
        db.commit();
    }
}

TRegisterStore::~TRegisterStore() {
    {
        // The inner block ends the handle's life before removeDatabase, which needs the connection
        // unused. The false argument keeps the lookup from opening a closed connection just to
        // close it.
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

void TRegisterStore::Add(TPolicyRecord& r) {
    // The lookup does not open the connection by itself, so that the test below sees its real
    // state and a failed opening is reported with its reason. Insert's own handle refers to the
    // same connection, so reopening it here serves both.
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    // A server that went away took the connection with it: a new one, if it is back.
    if (!db.isOpen() && !db.open()) {
        throw TRegisterError(Reason(db.lastError()).toStdString());
    }
    try {
        Insert(r);
    } catch (const TRegisterError&) {
        // Lost just now, by a server restarted since the last record: one more try.
        if (db.isOpen() || !db.open()) {
            throw;
        }
        Insert(r);
    }
}

// Writes the record as one row and puts the id the database chose into r; when the statement
// fails, r is left unchanged.
void TRegisterStore::Insert(TPolicyRecord& r) {
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    QSqlQuery q(db);
    // The 23 placeholders are filled in the order of the bindings below, so a new column needs its
    // name, its question mark and its binding at the same position. PostgreSQL hands the new id
    // back as a result row, hence the RETURNING clause.
    q.prepare(QStringLiteral(
                  "INSERT INTO policies (printed_at, operator, workstation, printer, language, "
                  "base_amount, tariff, territory, term, start_date, end_date, issue_date, "
                  "notary_name, notary_requisites, sum_display, premium_display, insurer_name, "
                  "insurer_address, form_series, form_number, status, spoiled_reason, note) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)%1")
                  .arg(IsPostgres(db) ? QStringLiteral(" RETURNING id") : QString()));
    q.addBindValue(QString::fromStdString(r.PrintedAtUtc));
    q.addBindValue(ToQString(r.Operator));
    q.addBindValue(ToQString(r.Workstation));
    q.addBindValue(ToQString(r.Printer));
    q.addBindValue(static_cast<int>(r.Language));
    q.addBindValue(ToQString(r.BaseAmountText));
    q.addBindValue(ToQString(r.TariffText));
    q.addBindValue(static_cast<int>(r.Territory));
    q.addBindValue(static_cast<int>(r.Term));
    q.addBindValue(QString::fromStdString(IsoDate(r.StartDate)));
    q.addBindValue(QString::fromStdString(IsoDate(r.EndDate)));
    q.addBindValue(QString::fromStdString(IsoDate(r.IssueDate)));
    q.addBindValue(ToQString(r.NotaryName));
    q.addBindValue(ToQString(r.NotaryRequisites));
    q.addBindValue(ToQString(r.SumDisplay));
    q.addBindValue(ToQString(r.PremiumDisplay));
    q.addBindValue(ToQString(r.InsurerNameLine));
    q.addBindValue(ToQString(r.InsurerAddressLine));
    q.addBindValue(ToQString(r.FormSeries));
    // An empty number is bound as a typed NULL. Stored as an empty string, the second unnumbered
    // record of a series would collide with the first in the unique index.
    q.addBindValue(r.FormNumber.empty() ? QVariant(QMetaType(QMetaType::QString))
                                        : QVariant(ToQString(r.FormNumber)));
    q.addBindValue(static_cast<int>(r.Status));
    q.addBindValue(ToQString(r.SpoiledReason));
    q.addBindValue(ToQString(r.Note));
    if (!q.exec()) {
        // The error is copied out before the query is reset, since resetting it discards the error
        // as well.
        const QSqlError error = q.lastError();
        q = QSqlQuery();
        throw TRegisterError(Reason(error).toStdString());
    }
    if (IsPostgres(db)) {
        q.next();
        r.Id = q.value(0).toLongLong();
    } else {
        r.Id = q.lastInsertId().toLongLong();
    }
}

std::vector<TPolicyRecord> TRegisterStore::All() {
    // Room for every record at once: a vector grown step by step would take and touch fresh
    // memory at each step. Counted first, as a connection serves one query at a time.
    std::vector<TPolicyRecord> read;
    {
        QSqlQuery count(QSqlDatabase::database(name_, false));
        // The count just sizes the reservation: if it fails, reading goes on and the vector grows
        // as needed, and rows added in between do no harm.
        if (count.exec(QStringLiteral("SELECT COUNT(*) FROM policies")) && count.next()) {
            read.reserve(static_cast<std::size_t>(count.value(0).toLongLong()));
        }
    }
    QSqlQuery q(QSqlDatabase::database(name_, false));
    // Rows are read once from first to last, so Qt need not keep those already passed in memory.
    q.setForwardOnly(true);
    // Read in the table's own order and sorted here: a database's sort of every row and column
    // costs more than the rows' sort in memory.
    if (!q.exec(QStringLiteral("SELECT %1 FROM policies").arg(kColumns))) {
        throw TRegisterError(Reason(q.lastError()).toStdString());
    }
    while (q.next()) {
        read.push_back(RecordFrom(q));
    }
    // The order is found on indexes, then each record is moved into its place.
    std::vector<std::size_t> order(read.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Times are compared as text, which matches their order in time as long as they share one
    // fixed-width format. Equal times are settled by the larger id, so the result does not depend
    // on the order the database returned.
    std::sort(order.begin(), order.end(), [&read](std::size_t a, std::size_t b) {
        return read[a].PrintedAtUtc != read[b].PrintedAtUtc
                   ? read[a].PrintedAtUtc > read[b].PrintedAtUtc
                   : read[a].Id > read[b].Id;
    });
    // The permutation applied in place, cycle by cycle: no second copy of the register.
    for (std::size_t start = 0; start < order.size(); ++start) {
        // A record already in place, or settled by an earlier cycle, is its own cycle of one.
        if (order[start] == start) {
            continue;
        }
        // order[i] names the old position of the record that belongs at i. With order 2, 0, 1 the
        // first record is held, the third moves to the first place, the second to the third, and
        // the held one to the second.
        TPolicyRecord held = std::move(read[start]);
        std::size_t at = start;
        while (order[at] != start) {
            read[at] = std::move(read[order[at]]);
            const std::size_t next = order[at];
            // Marking the place as settled is what makes the outer loop skip it later; the source
            // index has to be saved in next before it is overwritten.
            order[at] = at;
            at = next;
        }
        read[at] = std::move(held);
        order[at] = at;
    }
    return read;
}

// Writes the five form fields together in one statement, so a refused update leaves the row as it
// was. An id that no row has changes nothing and raises no error.
void TRegisterStore::UpdateForm(std::int64_t id, const std::u16string& series,
                                const std::u16string& number, TRecordStatus status,
                                const std::u16string& reason, const std::u16string& note) {
    QSqlQuery q(QSqlDatabase::database(name_, false));
    q.prepare(QStringLiteral("UPDATE policies SET form_series = ?, form_number = ?, status = ?, "
                             "spoiled_reason = ?, note = ? WHERE id = ?"));
    q.addBindValue(ToQString(series));
    // No number is stored as NULL, as in Insert, so that clearing the number of several records in
    // a series does not make them clash.
    q.addBindValue(number.empty() ? QVariant(QMetaType(QMetaType::QString))
                                  : QVariant(ToQString(number)));
    q.addBindValue(static_cast<int>(status));
    q.addBindValue(ToQString(reason));
    q.addBindValue(ToQString(note));
    q.addBindValue(static_cast<qlonglong>(id));
    if (!q.exec()) {
        // The statement leaves the id alone, so a unique violation here can come just from the
        // index on series and number; it gets its own exception type to let callers tell a taken
        // number from a database failure.
        if (IsUniqueViolation(q.lastError())) {
            throw TFormNumberTaken(ToQString(Messages().FormNumberTaken)
                                       .arg(ToQString(series), ToQString(number))
                                       .toStdString());
        }
        throw TRegisterError(Reason(q.lastError()).toStdString());
    }
}

// Names are grouped by their exact text, so two spellings of one notary are two entries. With two
// names last printed in the same second, the one whose largest id is higher comes first.
std::vector<std::u16string> TRegisterStore::NotaryNames() {
    QSqlQuery q(QSqlDatabase::database(name_, false));
    q.setForwardOnly(true);
    // Policies printed within the same second come in the order they were recorded.
    if (!q.exec(QStringLiteral("SELECT notary_name, MAX(printed_at) AS latest, MAX(id) AS last "
                               "FROM policies GROUP BY notary_name "
                               "ORDER BY latest DESC, last DESC"))) {
        throw TRegisterError(Reason(q.lastError()).toStdString());
    }
    std::vector<std::u16string> names;
    while (q.next()) {
        names.push_back(U16(q.value(0)));
    }
    return names;
}

// Matches the name exactly and uses the same order as All, time and then id, both descending, so a
// tie within one second goes to the record added later.
std::optional<TPolicyRecord> TRegisterStore::LatestOf(const std::u16string& notaryName) {
    QSqlQuery q(QSqlDatabase::database(name_, false));
    q.prepare(QStringLiteral("SELECT %1 FROM policies WHERE notary_name = ? "
                             "ORDER BY printed_at DESC, id DESC LIMIT 1")
                  .arg(kColumns));
    q.addBindValue(ToQString(notaryName));
    if (!q.exec()) {
        throw TRegisterError(Reason(q.lastError()).toStdString());
    }
    // No row means the notary has no policies yet, which is an ordinary answer; a query that fails
    // throws above instead.
    if (!q.next()) {
        return std::nullopt;
    }
    return RecordFrom(q);
}
