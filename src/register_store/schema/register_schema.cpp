#include "register_schema.h"

#include "register/record_history.h"
#include "register_store/connection/register_form_picture.h"
#include "register_store/connection/sql_statements.h"
#include "register_store/connection/sql_transaction.h"
#include "schema_steps.h"
#include "sort_cache.h"
#include "sort_indexes.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// The register's own number among the advisory locks of the database.
constexpr qlonglong kSchemaLock = 0x4E6F746172795363; // "NotarySc"

// The schema, a step for each version; a register at version n gets the steps after n. A new
// version's step goes at the end, with kRegisterSchemaVersion one more: statements alone as
// {QStringList{...}}, or with passes over the records and pieces after them as
// {.Statements = ..., .Passes = {...}, .Then = {...}}.
std::array<TSchemaStep, kRegisterSchemaVersion> Steps(bool postgres) {
    const QString id = postgres ? QStringLiteral("BIGSERIAL PRIMARY KEY")
                                : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    const QString reference = postgres ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
    const QString kept = QStringLiteral("the history of the register is only ever added to");
    QStringList appendOnly;
    if (postgres) {
        appendOnly = {
            QStringLiteral("CREATE FUNCTION policy_history_kept() RETURNS trigger "
                           "LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION '%1'; END$$")
                .arg(kept),
            QStringLiteral("CREATE TRIGGER policy_history_kept BEFORE UPDATE OR DELETE ON "
                           "policy_history FOR EACH ROW EXECUTE FUNCTION policy_history_kept()"),
            QStringLiteral("CREATE TRIGGER policy_history_kept_whole BEFORE TRUNCATE ON "
                           "policy_history FOR EACH STATEMENT EXECUTE FUNCTION "
                           "policy_history_kept()"),
        };
    } else {
        appendOnly = {
            QStringLiteral("CREATE TRIGGER policy_history_no_update BEFORE UPDATE ON "
                           "policy_history BEGIN SELECT RAISE(ABORT, '%1'); END")
                .arg(kept),
            QStringLiteral("CREATE TRIGGER policy_history_no_delete BEFORE DELETE ON "
                           "policy_history BEGIN SELECT RAISE(ABORT, '%1'); END")
                .arg(kept),
        };
    }
    return {{
        {{
            // An earlier version made this table on its own, before a first step that may then
            // have failed.
            QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"),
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
        }},
        {.Statements =
             QStringList{
                 QStringLiteral(
                     "ALTER TABLE policies ADD COLUMN version INTEGER NOT NULL DEFAULT 1"),
                 // Every change to a record, by whom and when; a change is one version of
                 // the record.
                 QStringLiteral("CREATE TABLE policy_history ("
                                "id %1, policy_id %2 NOT NULL REFERENCES policies (id), "
                                "version INTEGER NOT NULL, changed_at TEXT NOT NULL, "
                                "user_name TEXT NOT NULL, workstation TEXT NOT NULL, "
                                "field TEXT NOT NULL, old_value TEXT NOT NULL, "
                                "new_value TEXT NOT NULL, UNIQUE (policy_id, version))")
                     .arg(id, reference),
             } +
             appendOnly,
         // What was edited before is not known; when and by whom each was recorded is.
         .Passes = {[](TSqlTransaction& transaction, qlonglong after, qlonglong upTo) {
             transaction.Run(
                 QStringLiteral(
                     "INSERT INTO policy_history (policy_id, version, changed_at, "
                     "user_name, workstation, field, old_value, new_value) "
                     "SELECT id, 1, printed_at, operator, workstation, CAST(? AS TEXT), '', '' "
                     "FROM policies WHERE id > ? AND id <= ? ORDER BY id"),
                 {QLatin1String(kRecordedBeforeHistoryKey.data(),
                                static_cast<qsizetype>(kRecordedBeforeHistoryKey.size())),
                  after, upTo});
         }}},
        {QStringList{
            // The id the workstation gives a record before it is sent: a delivery tried again
            // after a reply that never came finds the record there and adds none.
            QStringLiteral("ALTER TABLE policies ADD COLUMN uid TEXT"),
            QStringLiteral("CREATE UNIQUE INDEX policies_uid ON policies (uid)"),
        }},
        {FormStockSchemaStep(postgres)},
        {FormPictureSchemaStep(postgres)},
        RegisterSearchSchemaStep(postgres),
        {QStringList{
            // The names offered at start-up, before anything is typed, are read off the index
            // alone: through the table they took a page read for each name, however few were
            // asked for. The folded name stays out of it, which keeps the longest name an index
            // entry can hold what the table's own key allows.
            QStringLiteral("CREATE INDEX notaries_offered ON notaries (latest_printed_at, "
                           "latest_id, name)"),
            QStringLiteral("DROP INDEX IF EXISTS notaries_latest"),
        }},
        {RegisterListsSchemaStep(postgres)},
        RegisterSortSchemaStep(postgres),
        {RegisterHistorySchemaStep(postgres)},
        {RestoredHistorySchemaStep(postgres)},
        {GivenBackClaimsSchemaStep(postgres)},
        RegisterRenewalsSchemaStep(postgres),
    }};
}

// Whether the register's database has the table. PostgreSQL is asked by a query of its catalog,
// which sees what another workstation committed while this one waited for the lock; a name looked
// up in the session's own cache may not.
bool TableExists(const QSqlDatabase& db, const QString& table) {
    QSqlQuery exists =
        Run(db,
            IsPostgres(db)
                ? QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_tables WHERE "
                                 "schemaname = current_schema() AND tablename = ?)")
                : QStringLiteral("SELECT COUNT(*) > 0 FROM sqlite_master WHERE type = 'table' "
                                 "AND name = ?"),
            {table});
    return exists.next() && exists.value(0).toBool();
}

// 0 for a database without the register's tables.
int SchemaVersion(const QSqlDatabase& db) {
    if (!TableExists(db, QStringLiteral("schema_version"))) {
        return 0;
    }
    QSqlQuery version = Run(db, QStringLiteral("SELECT MAX(version) FROM schema_version"));
    return version.next() ? version.value(0).toInt() : 0;
}

// How far the step under way has got: the pieces done (its statements, then each pass, then each
// statement after them), and within a pass the id of the last record done. It lives in a table of
// its own while a step is part-way, and goes with the step's last piece.
struct TStepAt {
    int Part = 0;
    qlonglong Done = 0;
};

TStepAt StepAt(const QSqlDatabase& db, int step) {
    if (!TableExists(db, QStringLiteral("schema_progress"))) {
        return {};
    }
    QSqlQuery at =
        Run(db, QStringLiteral("SELECT part, done FROM schema_progress WHERE step = ?"), {step});
    if (!at.next()) {
        return {};
    }
    return {at.value(0).toInt(), at.value(1).toLongLong()};
}

void RecordStepAt(TSqlTransaction& transaction, int step, const TStepAt& at) {
    transaction.Run(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_progress (step INTEGER NOT "
                                   "NULL, part INTEGER NOT NULL, done BIGINT NOT NULL)"));
    transaction.Run(QStringLiteral("DELETE FROM schema_progress"));
    transaction.Run(
        QStringLiteral("INSERT INTO schema_progress (step, part, done) VALUES (?, ?, ?)"),
        {step, at.Part, at.Done});
}

int Pieces(const TSchemaStep& step) {
    return 1 + static_cast<int>(step.Passes.size() + step.Then.size());
}

// A pass over every record takes about as long as this many indexes made over the table after it
// (at a million records, the search step's pass and its twenty-odd indexes about as long each).
constexpr int kPassWeight = 20;

// How much of the step is done, a pass in its records' ids.
int PercentOf(const QSqlDatabase& db, const TSchemaStep& step, const TStepAt& at) {
    const int passes = static_cast<int>(step.Passes.size());
    const int whole = kPassWeight * passes + static_cast<int>(step.Then.size());
    if (at.Part == 0 || whole == 0) {
        return 0;
    }
    double done = kPassWeight * std::min(at.Part - 1, passes) + std::max(at.Part - 1 - passes, 0);
    if (at.Part <= passes && at.Done > 0) {
        // Each on its own, read off the table's key: asked together, SQLite reads every record.
        QSqlQuery ids = Run(db, QStringLiteral("SELECT (SELECT MIN(id) FROM policies), "
                                               "(SELECT MAX(id) FROM policies)"));
        if (ids.next() && ids.value(1).toLongLong() > ids.value(0).toLongLong()) {
            const auto first = static_cast<double>(ids.value(0).toLongLong());
            const auto last = static_cast<double>(ids.value(1).toLongLong());
            done += kPassWeight *
                    std::clamp((static_cast<double>(at.Done) - first) / (last - first), 0.0, 1.0);
        }
    }
    return static_cast<int>(100 * done / whole);
}

// Does the step's next piece and gives where the step then is.
TStepAt RunPiece(TSqlTransaction& transaction, const TSchemaStep& step, const TStepAt& at,
                 qlonglong batch) {
    const int passes = static_cast<int>(step.Passes.size());
    if (at.Part == 0) {
        for (const QString& sql : step.Statements) {
            transaction.Run(sql);
        }
        return {1, 0};
    }
    if (at.Part <= passes) {
        // Read and let go before the pass runs: SQLite gives a connection new functions only
        // while none of its statements is under way.
        QVariant last;
        {
            QSqlQuery next = transaction.Run(
                QStringLiteral("SELECT MAX(id) FROM (SELECT id FROM policies WHERE id > ? ORDER "
                               "BY id LIMIT ?) AS batch"),
                {at.Done, batch});
            if (next.next()) {
                last = next.value(0);
            }
        }
        if (last.isNull()) {
            return {at.Part + 1, 0};
        }
        const qlonglong upTo = last.toLongLong();
        step.Passes[static_cast<std::size_t>(at.Part - 1)](transaction, at.Done, upTo);
        return {at.Part, upTo};
    }
    // A register an earlier version left part-way through a step that now has fewer pieces has
    // done all this version's.
    const auto then = static_cast<std::size_t>(at.Part - 1 - passes);
    if (then >= step.Then.size()) {
        return {Pieces(step), 0};
    }
    step.Then[then](transaction);
    return {at.Part + 1, 0};
}

} // namespace

TSchemaPiece StatementPiece(const QString& sql) {
    return [sql](TSqlTransaction& transaction) { transaction.Run(sql); };
}

void BringSchemaUpToDate(const QSqlDatabase& db,
                         const std::function<void(const TUpgradeProgress&)>& report,
                         qlonglong batch) {
    // The usual start, a register already up to date, waits for no other workstation.
    if (SchemaVersion(db) >= kRegisterSchemaVersion) {
        return;
    }
    const bool postgres = IsPostgres(db);
    const auto steps = Steps(postgres);
    const TSortCache cache(db);
    std::optional<int> from;
    bool told = false;
    for (;;) {
        {
            TSqlTransaction transaction(db);
            if (postgres) {
                transaction.Run(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kSchemaLock});
            }
            // Another workstation may have taken this step, or part of it, while this one
            // waited.
            const int version = SchemaVersion(db);
            if (version >= kRegisterSchemaVersion) {
                transaction.Commit();
                return;
            }
            if (!from) {
                from = version;
                // A register holding no records is brought up to date in a moment, and one this
                // program's other connection is making now holds none: only one that holds
                // records is told.
                if (version > 0) {
                    QSqlQuery held = transaction.Run(
                        QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM policies LIMIT 1) "
                                       "AS one"));
                    told = held.next() && held.value(0).toLongLong() > 0;
                }
            }
            const TSchemaStep& step = steps[static_cast<std::size_t>(version)];
            const TStepAt at = StepAt(db, version + 1);
            if (report && told) {
                report({.Step = version + 1 - *from,
                        .Steps = kRegisterSchemaVersion - *from,
                        .Percent = PercentOf(db, step, at)});
            }
            const TStepAt next = RunPiece(transaction, step, at, batch);
            if (next.Part < Pieces(step)) {
                RecordStepAt(transaction, version + 1, next);
            } else {
                transaction.Run(QStringLiteral("DROP TABLE IF EXISTS schema_progress"));
                transaction.Run(
                    version == 0 ? QStringLiteral("INSERT INTO schema_version (version) VALUES (?)")
                                 : QStringLiteral("UPDATE schema_version SET version = ?"),
                    {version + 1});
            }
            transaction.Commit();
        }
        // What the piece wrote goes into the file and the log starts over: its size stays that
        // of the largest piece, however large the register.
        // A reader that holds the log back only delays that to the next piece.
        if (!postgres) {
            QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
    }
}
