#include "register_search_schema.h"

#include "platform/qt_conversions.h"
#include "register/register_csv.h"
#include "register/register_view.h"
#include "sql_statements.h"
#include "sql_transaction.h"
#include "texts/messages.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <sqlite3.h>

namespace {

// What each column of the table sorts by, in the table's order, and whether it is a text. The
// form number is NULL until it is written, and NULL has no place in an order that pages go
// through by comparison; the figures too long to add up are NULL as well.
struct TSortedColumn {
    const char* Expression;
    bool Text;
};
constexpr std::array<TSortedColumn, kRegisterColumns> kSortedColumns{{
    {"id", false},
    {"printed_at", false},
    {"operator", true},
    {"workstation", true},
    {"printer", true},
    {"language", false},
    {"base_amount", true},
    {"tariff", true},
    {"territory", false},
    {"term", false},
    {"start_date", true},
    {"end_date", true},
    {"issue_date", true},
    {"notary_name", true},
    {"notary_requisites", true},
    {"COALESCE(sum_tiyin, 0)", false},
    {"COALESCE(premium_tiyin, 0)", false},
    {"insurer_name", true},
    {"insurer_address", true},
    {"form_series", true},
    {"COALESCE(form_number, '')", true},
    {"status", false},
    {"spoiled_reason", true},
    {"note", true},
}};

// A text sorts by its first characters, then by the id: an index entry holds that much of any
// text, where PostgreSQL refuses a whole one past about 2700 bytes, and texts alike that far go
// in the order they were recorded.
constexpr int kSortedCharacters = 200;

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
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        throw TRegisterError(
            ToQString(Messages().DriverMissing).arg(db.driverName()).toStdString());
    }
    sqlite3* sqlite = *static_cast<sqlite3* const*>(handle.constData());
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

// A batch of the records already there: each gets its folded text and its figures in tiyin,
// SQLite's trigram index its text, and each notary the requisites of its latest record so far.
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
    // The folded name is the folded text's part before the separator, which no name holds. A
    // notary's latest record in the batch replaces the one noted only if it is later still.
    transaction.Run(
        QStringLiteral(
            "INSERT INTO notaries (name, name_folded, requisites, latest_printed_at, latest_id) "
            "SELECT notary_name, %1, notary_requisites, printed_at, id FROM "
            "(SELECT notary_name, search_text, notary_requisites, printed_at, id, "
            "ROW_NUMBER() OVER (PARTITION BY notary_name ORDER BY printed_at DESC, id DESC) "
            "AS latest FROM policies WHERE id > ? AND id <= ?) AS records WHERE latest = 1 "
            "ON CONFLICT (name) DO UPDATE SET requisites = excluded.requisites, "
            "latest_printed_at = excluded.latest_printed_at, latest_id = excluded.latest_id "
            "WHERE excluded.latest_printed_at > notaries.latest_printed_at OR "
            "(excluded.latest_printed_at = notaries.latest_printed_at AND "
            "excluded.latest_id > notaries.latest_id)")
            .arg(postgres ? QStringLiteral("split_part(search_text, chr(31), 1)")
                          : QStringLiteral("substr(search_text, 1, "
                                           "instr(search_text, char(31)) - 1)")),
        {after, upTo});
}

} // namespace

QString SortExpression(std::size_t column) {
    const TSortedColumn& sorted = kSortedColumns.at(column);
    const QString expression = QString::fromLatin1(sorted.Expression);
    return sorted.Text ? QStringLiteral("substr(%1, 1, %2)").arg(expression).arg(kSortedCharacters)
                       : expression;
}

TSchemaStep RegisterSortSchemaStep() {
    // Each index made in a piece of its own: at a million records the write-ahead log of them all
    // in one transaction grew past half a gigabyte.
    TSchemaStep step;
    for (std::size_t column = 2; column < kRegisterColumns; ++column) {
        step.Statements << QStringLiteral("DROP INDEX IF EXISTS policies_by_%1").arg(column);
        step.Then << QStringLiteral("CREATE INDEX policies_by_%1 ON policies (%2, id)")
                         .arg(column)
                         .arg(SortExpression(column));
    }
    return step;
}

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
        .Then =
            {
                QStringLiteral("CREATE INDEX notaries_latest ON notaries (latest_printed_at, "
                               "latest_id)"),
            },
    };
    if (postgres) {
        // Trusted since PostgreSQL 13: the database's owner makes it, no superuser needed.
        step.Statements.prepend(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
        step.Then << QStringLiteral("CREATE INDEX policies_search ON policies USING gin "
                                    "(search_text gin_trgm_ops)");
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
                        << QStringLiteral("CREATE TRIGGER policies_search_added AFTER INSERT ON "
                                          "policies BEGIN INSERT INTO policies_search (rowid, "
                                          "search_text) VALUES (new.id, new.search_text); END");
    }
    return step;
}
