#include "register_schema.h"

#include "form_stock_schema.h"
#include "register/record_history.h"
#include "register_form_picture.h"
#include "register_history_schema.h"
#include "register_lists_schema.h"
#include "register_search_schema.h"
#include "sql_statements.h"
#include "sql_transaction.h"

#include <QStringList>

#include <array>

namespace {

// The register's own number among the advisory locks of the database.
constexpr qlonglong kSchemaLock = 0x4E6F746172795363; // "NotarySc"

// The schema, a step for each version; a register at version n gets the steps after n.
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
        {QStringList{
             QStringLiteral("ALTER TABLE policies ADD COLUMN version INTEGER NOT NULL DEFAULT 1"),
             // Every change to a record, by whom and when; a change is one version of the record.
             QStringLiteral("CREATE TABLE policy_history ("
                            "id %1, policy_id %2 NOT NULL REFERENCES policies (id), "
                            "version INTEGER NOT NULL, changed_at TEXT NOT NULL, "
                            "user_name TEXT NOT NULL, workstation TEXT NOT NULL, "
                            "field TEXT NOT NULL, old_value TEXT NOT NULL, "
                            "new_value TEXT NOT NULL, UNIQUE (policy_id, version))")
                 .arg(id, reference),
             // What was edited before is not known; when and by whom each was recorded is.
             QStringLiteral("INSERT INTO policy_history (policy_id, version, changed_at, "
                            "user_name, workstation, field, old_value, new_value) "
                            "SELECT id, 1, printed_at, operator, workstation, '%1', '', '' "
                            "FROM policies")
                 .arg(QLatin1String(kRecordedBeforeHistoryKey.data(),
                                    static_cast<qsizetype>(kRecordedBeforeHistoryKey.size()))),
         } +
         appendOnly},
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
        {RegisterSortSchemaStep()},
        {RegisterHistorySchemaStep(postgres)},
    }};
}

// 0 for a database without the register's tables. PostgreSQL is asked by a query of its
// catalog, which sees what another workstation committed while this one waited for the lock; a
// name looked up in the session's own cache may not.
int SchemaVersion(const QSqlDatabase& db) {
    QSqlQuery exists =
        Run(db, IsPostgres(db)
                    ? QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_tables WHERE "
                                     "schemaname = current_schema() AND "
                                     "tablename = 'schema_version')")
                    : QStringLiteral("SELECT COUNT(*) > 0 FROM sqlite_master WHERE "
                                     "type = 'table' AND name = 'schema_version'"));
    if (!exists.next() || !exists.value(0).toBool()) {
        return 0;
    }
    QSqlQuery version = Run(db, QStringLiteral("SELECT MAX(version) FROM schema_version"));
    return version.next() ? version.value(0).toInt() : 0;
}

} // namespace

void BringSchemaUpToDate(const QSqlDatabase& db) {
    // The usual start, a register already up to date, waits for no other workstation.
    if (SchemaVersion(db) >= kRegisterSchemaVersion) {
        return;
    }
    const auto steps = Steps(IsPostgres(db));
    for (;;) {
        TSqlTransaction transaction(db);
        if (IsPostgres(db)) {
            transaction.Run(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kSchemaLock});
        }
        // Another workstation may have taken this step while this one waited.
        const int version = SchemaVersion(db);
        if (version >= kRegisterSchemaVersion) {
            transaction.Commit();
            return;
        }
        const TSchemaStep& step = steps[static_cast<std::size_t>(version)];
        for (const QString& sql : step.Statements) {
            transaction.Run(sql);
        }
        if (step.Fill) {
            step.Fill(transaction);
        }
        for (const QString& sql : step.Then) {
            transaction.Run(sql);
        }
        transaction.Run(version == 0
                            ? QStringLiteral("INSERT INTO schema_version (version) VALUES (?)")
                            : QStringLiteral("UPDATE schema_version SET version = ?"),
                        {version + 1});
        transaction.Commit();
    }
}
