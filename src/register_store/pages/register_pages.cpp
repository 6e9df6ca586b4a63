// The register window's reads: a page of the records a filter selects, and their totals, each a
// statement whose cost follows what it gives back, not the register's size.
#include "register_pages.h"
#include "platform/qt_conversions.h"
#include "register_store/connection/policy_row.h"
#include "register_store/connection/reconnecting.h"
#include "register_store/connection/register_store.h"
#include "register_store/connection/sql_statements.h"
#include "register_store/schema/sort_indexes.h"

#include <QSqlQuery>

namespace {

// The trigram indexes find a text of three characters or more (not UTF-16 units: a character
// beyond the first plane is two); a shorter one is looked for in every record the rest of the
// filter leaves. SQLite's index reads its query only up to a NUL, which instr() does not.
bool Indexable(const QString& text) {
    return text.toUcs4().size() >= 3 && !text.contains(QChar(u'\0'));
}

// How a page finds the records that hold the filter's text.
enum class TTextSearch {
    // Every record holding it, from the trigram index, then put in order: a cost that follows
    // how many records hold the text.
    Gathered,
    // The records read in the order shown until the page is full: a cost that follows how far
    // apart they lie.
    InOrder,
};

QString LikePattern(const QString& text) {
    QString pattern = QStringLiteral("%");
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\') {
            pattern += u'\\';
        }
        pattern += c;
    }
    return pattern + u'%';
}

// The text as one phrase of SQLite's trigram index: its trigrams one after another, which is
// the text itself wherever it stands.
QString PhraseQuery(const QString& text) {
    QString phrase = text;
    phrase.replace(u'"', QStringLiteral("\"\""));
    return u'"' + phrase + u'"';
}

// The WHERE clause of what the query selects (" WHERE …" or nothing), its values appended.
QString Conditions(const TRegisterQuery& query, bool postgres, TTextSearch search,
                   QVariantList& values) {
    QStringList conditions;
    if (query.Status) {
        conditions << QStringLiteral("status = ?");
        values << static_cast<int>(*query.Status);
    }
    if (query.PrintedFromUtc) {
        conditions << QStringLiteral("printed_at >= ?");
        values << QString::fromStdString(*query.PrintedFromUtc);
    }
    if (query.PrintedBeforeUtc) {
        conditions << QStringLiteral("printed_at < ?");
        values << QString::fromStdString(*query.PrintedBeforeUtc);
    }
    if (!query.FoldedText.empty()) {
        const QString text = ToQString(query.FoldedText);
        if (postgres && text.contains(QChar(u'\0'))) {
            // PostgreSQL's texts cannot hold a NUL, and its driver cannot send one.
            conditions << QStringLiteral("FALSE");
        } else if (postgres && Indexable(text)) {
            // The planner weighs the trigram index against the order's own from its statistics.
            conditions << QStringLiteral("search_text LIKE ?");
            values << LikePattern(text);
        } else if (!Indexable(text) || search == TTextSearch::InOrder) {
            conditions << (postgres ? QStringLiteral("strpos(search_text, ?) > 0")
                                    : QStringLiteral("instr(search_text, ?) > 0"));
            values << text;
        } else {
            conditions << QStringLiteral("id IN (SELECT rowid FROM policies_search WHERE "
                                         "policies_search MATCH ?)");
            values << PhraseQuery(text);
        }
    }
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(u" AND ");
}

// SQLite's planner cannot tell how many records hold a text, so the page asks its index: a text
// held by many records fills a page after a short read in order, while gathering them all would
// cost as much as there are; a text held by few is gathered, where reading in order could go
// through the whole register to find them.
TTextSearch PageSearch(const QSqlDatabase& db, const TRegisterQuery& query) {
    const QString text = ToQString(query.FoldedText);
    if (IsPostgres(db) || !Indexable(text)) {
        return TTextSearch::Gathered;
    }
    QSqlQuery q =
        Run(db,
            QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM policies_search WHERE "
                           "policies_search MATCH ? LIMIT ?)"),
            {PhraseQuery(text), static_cast<qlonglong>(TRegisterStore::kReadInOrderFrom)});
    return q.next() && q.value(0).toLongLong() >=
                           static_cast<qlonglong>(TRegisterStore::kReadInOrderFrom)
               ? TTextSearch::InOrder
               : TTextSearch::Gathered;
}

} // namespace

TPageStatement PageStatement(const QSqlDatabase& db, const TRegisterQuery& query,
                             const std::optional<TPageKey>& after, std::size_t limit) {
    const QString sorted = SortExpression(query.SortColumn);
    const QString direction = query.Descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    TPageStatement statement;
    QString where = Conditions(query, IsPostgres(db), PageSearch(db, query), statement.Values);
    if (after) {
        where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
                 QStringLiteral("(%1, id) %2 (?, ?)")
                     .arg(sorted, query.Descending ? QStringLiteral("<") : QStringLiteral(">"));
        statement.Values << after->Value << static_cast<qlonglong>(after->Id);
    }
    statement.Values << static_cast<qlonglong>(limit);
    statement.Sql = QStringLiteral("SELECT %1, %2 FROM policies%3 ORDER BY %2%4, id%4 LIMIT ?")
                        .arg(kPolicyColumns, sorted, where, direction);
    return statement;
}

TRegisterPage TRegisterStore::Page(const TRegisterQuery& query,
                                   const std::optional<TPageKey>& after, std::size_t limit) {
    return Reconnecting(Database(), [&] {
        const TPageStatement statement = PageStatement(Database(), query, after, limit);
        QSqlQuery q = Run(Database(), statement.Sql, statement.Values);
        TRegisterPage page;
        page.Records.reserve(limit);
        TTextRows row(kPolicyColumnCount);
        QVariant lastValue;
        while (q.next()) {
            row.Clear();
            AppendRow(row, q);
            RecordFrom(row, 0, page.Records.emplace_back());
            lastValue = q.value(kPolicyColumnCount);
        }
        if (page.Records.size() == limit && limit > 0) {
            page.Next = TPageKey{lastValue, page.Records.back().Id};
        }
        return page;
    });
}

TRegisterTotals TRegisterStore::Totals(const TRegisterQuery& query) {
    return Reconnecting(Database(), [&] {
        QVariantList values;
        // The count and the sum need every record selected, however many hold the text.
        const QString where =
            Conditions(query, IsPostgres(Database()), TTextSearch::Gathered, values);
        // Summed by the database as the integers they are, and read back as text: no floating
        // point on the way, however large the sum.
        QSqlQuery q = Run(Database(),
                          QStringLiteral("SELECT COUNT(*), CAST(COALESCE(SUM(premium_tiyin), 0) "
                                         "AS TEXT) FROM policies%1")
                              .arg(where),
                          values);
        TRegisterTotals totals;
        if (q.next()) {
            totals.Count = static_cast<std::size_t>(q.value(0).toLongLong());
            totals.PremiumSum = WholeSums(q.value(1).toString().toStdString());
        }
        return totals;
    });
}
