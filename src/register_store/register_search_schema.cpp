#include "register_search_schema.h"

#include "platform/qt_conversions.h"
#include "register/register_csv.h"
#include "register/register_view.h"
#include "sql_statements.h"
#include "sql_transaction.h"

#include <QSqlQuery>
#include <QVariant>

#include <array>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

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

// The records already there, a thousand at a time in the order of their ids: each gets its
// folded text and its figures in tiyin, and each notary the requisites of its latest record.
void BringRecordsOver(TSqlTransaction& transaction) {
    struct TLatest {
        QString PrintedAt;
        qlonglong Id = 0;
        QString Requisites;
    };
    std::map<QString, TLatest> notaries;
    QSqlQuery update(transaction.Database());
    if (!update.prepare(QStringLiteral("UPDATE policies SET search_text = ?, sum_tiyin = ?, "
                                       "premium_tiyin = ? WHERE id = ?"))) {
        throw TStatementFailed(update.lastError());
    }
    for (qlonglong after = 0;;) {
        QSqlQuery chunk = transaction.Run(
            QStringLiteral("SELECT id, printed_at, notary_name, notary_requisites, sum_display, "
                           "premium_display FROM policies WHERE id > ? ORDER BY id LIMIT 1000"),
            {after});
        struct TRow {
            qlonglong Id;
            QString PrintedAt, Name, Requisites;
            QVariant Sum, Premium;
        };
        std::vector<TRow> rows;
        while (chunk.next()) {
            rows.push_back({chunk.value(0).toLongLong(), chunk.value(1).toString(),
                            chunk.value(2).toString(), chunk.value(3).toString(), chunk.value(4),
                            chunk.value(5)});
        }
        if (rows.empty()) {
            break;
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
            TLatest& latest = notaries[row.Name];
            if (std::tie(row.PrintedAt, row.Id) > std::tie(latest.PrintedAt, latest.Id)) {
                latest = {row.PrintedAt, row.Id, row.Requisites};
            }
        }
        after = rows.back().Id;
    }
    for (const auto& [name, latest] : notaries) {
        transaction.Run(QStringLiteral("INSERT INTO notaries (name, name_folded, requisites, "
                                       "latest_printed_at, latest_id) VALUES (?, ?, ?, ?, ?)"),
                        {name, ToQString(FoldCase(name.toStdU16String())), latest.Requisites,
                         latest.PrintedAt, latest.Id});
    }
}

} // namespace

QString SortExpression(std::size_t column) {
    const TSortedColumn& sorted = kSortedColumns.at(column);
    const QString expression = QString::fromLatin1(sorted.Expression);
    return sorted.Text ? QStringLiteral("substr(%1, 1, %2)").arg(expression).arg(kSortedCharacters)
                       : expression;
}

QStringList RegisterSortSchemaStep() {
    QStringList statements;
    for (std::size_t column = 2; column < kRegisterColumns; ++column) {
        statements << QStringLiteral("DROP INDEX IF EXISTS policies_by_%1").arg(column)
                   << QStringLiteral("CREATE INDEX policies_by_%1 ON policies (%2, id)")
                          .arg(column)
                          .arg(SortExpression(column));
    }
    return statements;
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
        .Fill = BringRecordsOver,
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
        step.Then << QStringLiteral("CREATE VIRTUAL TABLE policies_search USING fts5("
                                    "search_text, content='policies', content_rowid='id', "
                                    "tokenize='trigram case_sensitive 1')")
                  << QStringLiteral("INSERT INTO policies_search (policies_search) "
                                    "VALUES ('rebuild')")
                  << QStringLiteral("CREATE TRIGGER policies_search_added AFTER INSERT ON "
                                    "policies BEGIN INSERT INTO policies_search (rowid, "
                                    "search_text) VALUES (new.id, new.search_text); END");
    }
    return step;
}
