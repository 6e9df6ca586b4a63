#include "schema_steps.h"

#include "platform/qt_conversions.h"
#include "register/register_view.h"
#include "register_store/connection/sql_statements.h"
#include "register_store/connection/sql_transaction.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <sqlite3.h>

namespace {

QVariant Tiyin(const QVariant& grouped) {
    const std::optional<std::int64_t> tiyin = FigureTiyin(grouped.toString().toStdU16String());
    return tiyin ? QVariant(static_cast<qlonglong>(*tiyin))
                 : QVariant(QMetaType(QMetaType::LongLong));
}

std::u16string Text16(sqlite3_value* value) {
    const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(value));
    return text == nullptr
               ? std::u16string()
               : std::u16string(text, static_cast<std::size_t>(sqlite3_value_bytes16(value)) / 2);
}

void SearchTextOf(sqlite3_context* context, int, sqlite3_value** values) {
    TPolicyRecord record;
    record.NotaryName = Text16(values[0]);
    record.NotaryRequisites = Text16(values[1]);
    const std::u16string text = SearchText(record);
    sqlite3_result_text16(context, text.data(), static_cast<int>(text.size() * 2),
                          SQLITE_TRANSIENT);
}

void TiyinOf(sqlite3_context* context, int, sqlite3_value** values) {
    if (const std::optional<std::int64_t> tiyin = FigureTiyin(Text16(values[0]))) {
        sqlite3_result_int64(context, *tiyin);
    } else {
        sqlite3_result_null(context);
    }
}

// SQLite works the batch out by itself with the core's own folding and figures, given to the
// upgrade's connection as functions: a million records' values read into the program and
// written back one statement at a time took minutes.
void GiveCoreFunctions(const QSqlDatabase& db) {
    sqlite3* sqlite = SqliteHandle(db);
    constexpr int kind = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_function_v2(sqlite, "notary_search_text", 2, kind, nullptr, SearchTextOf,
                                   nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(sqlite, "notary_tiyin", 1, kind, nullptr, TiyinOf, nullptr,
                                   nullptr, nullptr) != SQLITE_OK) {
        throw TRegisterError(sqlite3_errmsg(sqlite));
    }
}

// PostgreSQL's batch: read, worked out here and written back a record at a time.
void FoldOneByOne(TSqlTransaction& transaction, qlonglong after, qlonglong upTo) {
    struct TRow {
        qlonglong Id;
        QString Name, Requisites;
        QVariant Sum, Premium;
    };
    std::vector<TRow> rows;
    {
        QSqlQuery read = transaction.Run(
            QStringLiteral("SELECT id, notary_name, notary_requisites, sum_display, "
                           "premium_display FROM policies WHERE id > ? AND id <= ? ORDER BY id"),
            {after, upTo});
        while (read.next()) {
            rows.push_back({read.value(0).toLongLong(), read.value(1).toString(),
                            read.value(2).toString(), read.value(3), read.value(4)});
        }
    }
    QSqlQuery update(transaction.Database());
    if (!update.prepare(QStringLiteral("UPDATE policies SET search_text = ?, sum_tiyin = ?, "
                                       "premium_tiyin = ? WHERE id = ?"))) {
        throw TStatementFailed(update.lastError());
    }
    for (const TRow& row : rows) {
        TPolicyRecord record;
        record.NotaryName = row.Name.toStdU16String();
        record.NotaryRequisites = row.Requisites.toStdU16String();
        update.addBindValue(ToQString(SearchText(record)));
        update.addBindValue(Tiyin(row.Sum));
        update.addBindValue(Tiyin(row.Premium));
        update.addBindValue(row.Id);
        if (!update.exec()) {
            throw TStatementFailed(update.lastError());
        }
    }
}

// A batch of the records already there: each gets its folded text and its figures in tiyin, and
// SQLite's trigram index its text.
void BringRecordsOver(TSqlTransaction& transaction, qlonglong after, qlonglong upTo) {
    const bool postgres = IsPostgres(transaction.Database());
    if (postgres) {
        FoldOneByOne(transaction, after, upTo);
    } else {
        GiveCoreFunctions(transaction.Database());
        transaction.Run(QStringLiteral("UPDATE policies SET search_text = "
                                       "notary_search_text(notary_name, notary_requisites), "
                                       "sum_tiyin = notary_tiyin(sum_display), "
                                       "premium_tiyin = notary_tiyin(premium_display) "
                                       "WHERE id > ? AND id <= ?"),
                        {after, upTo});
        transaction.Run(QStringLiteral("INSERT INTO policies_search (rowid, search_text) "
                                       "SELECT id, search_text FROM policies "
                                       "WHERE id > ? AND id <= ?"),
                        {after, upTo});
    }
}

// Each notary once, with the requisites of its latest record: the records read once, the latest
// of each name kept here, and that record of each written. Grouped by name in SQL, a million
// records were sorted whole, and noted a batch at a time, each notary was written again in each.
void NoteEachNotary(TSqlTransaction& transaction) {
    struct TLatest {
        QString PrintedAt;
        qlonglong Id = 0;
    };
    QHash<QString, TLatest> latest;
    {
        QSqlQuery read =
            transaction.Run(QStringLiteral("SELECT notary_name, printed_at, id FROM policies"));
        while (read.next()) {
            TLatest record{read.value(1).toString(), read.value(2).toLongLong()};
            TLatest& noted = latest[read.value(0).toString()];
            if (record.PrintedAt > noted.PrintedAt ||
                (record.PrintedAt == noted.PrintedAt && record.Id > noted.Id)) {
                noted = std::move(record);
            }
        }
    }
    const bool postgres = IsPostgres(transaction.Database());
    // The folded name is the folded text's part before the separator, which no name holds. A
    // notary a program noted meanwhile keeps a later record.
    QSqlQuery write(transaction.Database());
    if (!write.prepare(
            QStringLiteral(
                "INSERT INTO notaries (name, name_folded, requisites, latest_printed_at, "
                "latest_id) SELECT notary_name, %1, notary_requisites, printed_at, id FROM "
                "policies WHERE id = ? ON CONFLICT (name) DO UPDATE SET requisites = "
                "excluded.requisites, latest_printed_at = excluded.latest_printed_at, "
                "latest_id = excluded.latest_id WHERE excluded.latest_printed_at > "
                "notaries.latest_printed_at OR (excluded.latest_printed_at = "
                "notaries.latest_printed_at AND excluded.latest_id > notaries.latest_id)")
                .arg(postgres ? QStringLiteral("split_part(search_text, chr(31), 1)")
                              : QStringLiteral("substr(search_text, 1, "
                                               "instr(search_text, char(31)) - 1)")))) {
        throw TStatementFailed(write.lastError());
    }
    for (const TLatest& record : std::as_const(latest)) {
        write.addBindValue(record.Id);
        if (!write.exec()) {
            throw TStatementFailed(write.lastError());
        }
    }
}

} // namespace

TSchemaStep RegisterSearchSchemaStep(bool postgres) {
    TSchemaStep step{
        .Statements =
            {
                QStringLiteral("ALTER TABLE policies ADD COLUMN search_text TEXT NOT NULL "
                               "DEFAULT ''"),
                QStringLiteral("ALTER TABLE policies ADD COLUMN sum_tiyin BIGINT"),
                QStringLiteral("ALTER TABLE policies ADD COLUMN premium_tiyin BIGINT"),
                // Each notary once, with what the name's completion offers: the requisites of
                // the latest record, and when that was printed.
                QStringLiteral("CREATE TABLE notaries (name TEXT PRIMARY KEY, "
                               "name_folded TEXT NOT NULL, requisites TEXT NOT NULL, "
                               "latest_printed_at TEXT NOT NULL, latest_id BIGINT NOT NULL)"),
            },
        .Passes = {BringRecordsOver},
        .Then = {StatementPiece(QStringLiteral("CREATE INDEX notaries_latest ON notaries "
                                               "(latest_printed_at, latest_id)"))},
    };
    if (postgres) {
        // Trusted since PostgreSQL 13: the database's owner makes it, no superuser needed.
        step.Statements.prepend(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
        step.Then.push_back(
            StatementPiece(QStringLiteral("CREATE INDEX policies_search ON policies USING gin "
                                          "(search_text gin_trgm_ops)")));
    } else {
        // The text's trigrams as they are, the folding done: the index finds exactly the
        // records holding the text. A record's search text never changes once it is added.
        // The records already there go into it with their folded texts, batch by batch.
        step.Statements << QStringLiteral("CREATE VIRTUAL TABLE policies_search USING fts5("
                                          "search_text, content='policies', content_rowid='id', "
                                          "tokenize='trigram case_sensitive 1')")
                        // A batch's trigrams gathered in memory and written as one piece
                        // of the index, not a megabyte at a time to be merged again and again.
                        << QStringLiteral("INSERT INTO policies_search (policies_search, rank) "
                                          "VALUES ('hashsize', 67108864)")
                        // While the records already there go in, the index's pieces are left
                        // as they are written, not merged again and again as they come (a third
                        // of the work); they are merged a little at each write afterwards, and
                        // a search reads the pieces as quickly either way.
                        << QStringLiteral("INSERT INTO policies_search (policies_search, rank) "
                                          "VALUES ('automerge', 0)")
                        << QStringLiteral("INSERT INTO policies_search (policies_search, rank) "
                                          "VALUES ('crisismerge', 64)")
                        << QStringLiteral("CREATE TRIGGER policies_search_added AFTER INSERT ON "
                                          "policies BEGIN INSERT INTO policies_search (rowid, "
                                          "search_text) VALUES (new.id, new.search_text); END");
        step.Then.push_back(StatementPiece(QStringLiteral(
            "INSERT INTO policies_search (policies_search, rank) VALUES ('automerge', 4)")));
    }
    step.Then.push_back(NoteEachNotary);
    return step;
}
