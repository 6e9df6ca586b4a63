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

// The columns of the table in its order. The form number is NULL until it is written, and NULL
// has no place in an order that pages go through by comparison; the figures too long to add up
// are NULL as well.
constexpr std::array<const char*, kRegisterColumns> kSortExpressions{
    "id",
    "printed_at",
    "operator",
    "workstation",
    "printer",
    "language",
    "base_amount",
    "tariff",
    "territory",
    "term",
    "start_date",
    "end_date",
    "issue_date",
    "notary_name",
    "notary_requisites",
    "COALESCE(sum_tiyin, 0)",
    "COALESCE(premium_tiyin, 0)",
    "insurer_name",
    "insurer_address",
    "form_series",
    "COALESCE(form_number, '')",
    "status",
    "spoiled_reason",
    "note",
};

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
    return QString::fromLatin1(kSortExpressions.at(column));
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
    for (std::size_t column = 2; column < kRegisterColumns; ++column) {
        step.Then << QStringLiteral("CREATE INDEX policies_by_%1 ON policies (%2, id)")
                         .arg(column)
                         .arg(SortExpression(column));
    }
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
