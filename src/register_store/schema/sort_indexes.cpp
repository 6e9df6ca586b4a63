#include "sort_indexes.h"

#include "register/register_csv.h"
#include "register_store/connection/sql_statements.h"
#include "register_store/connection/sql_transaction.h"
#include "sort_cache.h"

#include <QSet>

#include <array>
#include <optional>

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

// The id and the time printed have the table's own indexes.
constexpr std::size_t kFirstSortIndex = 2;

// A text sorts by its first characters, then by the id: an index entry holds that much of any
// text, where PostgreSQL refuses a whole one past about 2700 bytes, and texts alike that far go
// in the order they were recorded.
constexpr int kSortedCharacters = 200;

QString IndexName(std::size_t column) {
    return QStringLiteral("policies_by_%1").arg(column);
}

// Another program on the register may have made it meanwhile.
QString MakeIndex(std::size_t column) {
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON policies (%2, id)")
        .arg(IndexName(column), SortExpression(column));
}

std::optional<std::size_t> FirstLacking(const QSqlDatabase& db) {
    QSet<QString> made;
    QSqlQuery names = Run(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                             "'index' AND tbl_name = 'policies'"));
    while (names.next()) {
        made.insert(names.value(0).toString());
    }
    for (std::size_t column = kFirstSortIndex; column < kRegisterColumns; ++column) {
        if (!made.contains(IndexName(column))) {
            return column;
        }
    }
    return std::nullopt;
}

} // namespace

QString SortExpression(std::size_t column) {
    const TSortedColumn& sorted = kSortedColumns.at(column);
    const QString expression = QString::fromLatin1(sorted.Expression);
    return sorted.Text ? QStringLiteral("substr(%1, 1, %2)").arg(expression).arg(kSortedCharacters)
                       : expression;
}

TSchemaStep RegisterSortSchemaStep(bool postgres) {
    TSchemaStep step;
    for (std::size_t column = kFirstSortIndex; column < kRegisterColumns; ++column) {
        step.Statements << QStringLiteral("DROP INDEX IF EXISTS %1").arg(IndexName(column));
        // Each in a piece of its own: at a million records the log of them all in one
        // transaction grew past half a gigabyte.
        if (postgres) {
            step.Then.push_back(StatementPiece(MakeIndex(column)));
        }
    }
    return step;
}

bool MakeNextSortIndex(const QSqlDatabase& db) {
    if (IsPostgres(db)) {
        return false;
    }
    const std::optional<std::size_t> column = FirstLacking(db);
    if (!column) {
        return false;
    }
    {
        const TSortCache cache(db);
        TSqlTransaction transaction(db);
        transaction.Run(MakeIndex(*column));
        transaction.Commit();
    }
    // The log back into the file, so that it stays the size of one index.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return FirstLacking(db).has_value();
}

void MakeSortIndexesOfSmallRegister(const QSqlDatabase& db) {
    if (IsPostgres(db)) {
        return;
    }
    // They only make sorting quicker: a register that cannot take them now is opened as it is,
    // and what it cannot do is told by the call that needs it.
    try {
        if (!FirstLacking(db)) {
            return;
        }
        QSqlQuery records = Run(db,
                                QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM policies "
                                               "LIMIT ?) AS few"),
                                {kSortIndexesMadeAtOnceUpTo + 1});
        if (!records.next() || records.value(0).toLongLong() > kSortIndexesMadeAtOnceUpTo) {
            return;
        }
        TSqlTransaction transaction(db);
        for (std::size_t column = kFirstSortIndex; column < kRegisterColumns; ++column) {
            transaction.Run(MakeIndex(column));
        }
        transaction.Commit();
    } catch (const TRegisterError&) {
    }
}
