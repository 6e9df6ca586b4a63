// The register window's reads: a page of the records a filter selects, and their totals, each a
// statement whose cost follows what it gives back, not the register's size.
#include "platform/qt_conversions.h"
#include "policy_row.h"
#include "reconnecting.h"
#include "register_search_schema.h"
#include "register_store.h"
#include "sql_statements.h"

#include <QSqlQuery>

namespace {

// The trigram indexes find a text of three letters or more; a shorter one is looked for in every
// record the rest of the filter leaves.
constexpr qsizetype kIndexedLength = 3;

QString GlobPattern(const QString& text) {
    QString pattern = QStringLiteral("*");
    for (const QChar c : text) {
        if (c == u'*' || c == u'?' || c == u'[') {
            pattern += u'[' + QString(c) + u']';
        } else {
            pattern += c;
        }
    }
    return pattern + u'*';
}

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

// The WHERE clause of what the query selects (" WHERE …" or nothing), its values appended.
QString Conditions(const TRegisterQuery& query, bool postgres, QVariantList& values) {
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
        if (text.size() < kIndexedLength) {
            conditions << (postgres ? QStringLiteral("strpos(search_text, ?) > 0")
                                    : QStringLiteral("instr(search_text, ?) > 0"));
            values << text;
        } else if (postgres) {
            conditions << QStringLiteral("search_text LIKE ?");
            values << LikePattern(text);
        } else {
            // The index's trigrams as stored; the records it gives are those holding the text.
            conditions << QStringLiteral("id IN (SELECT rowid FROM policies_search WHERE "
                                         "search_text GLOB ?)");
            values << GlobPattern(text);
        }
    }
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(u" AND ");
}

} // namespace

TRegisterPage TRegisterStore::Page(const TRegisterQuery& query,
                                   const std::optional<TPageKey>& after, std::size_t limit) {
    return Reconnecting(Database(), [&] {
        const bool postgres = IsPostgres(Database());
        const QString sorted = SortExpression(query.SortColumn);
        const QString direction =
            query.Descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
        QVariantList values;
        QString where = Conditions(query, postgres, values);
        if (after) {
            where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
                     QStringLiteral("(%1, id) %2 (?, ?)")
                         .arg(sorted, query.Descending ? QStringLiteral("<") : QStringLiteral(">"));
            values << after->Value << static_cast<qlonglong>(after->Id);
        }
        values << static_cast<qlonglong>(limit);
        QSqlQuery q =
            Run(Database(),
                QStringLiteral("SELECT %1, %2 FROM policies%3 ORDER BY %2%4, id%4 LIMIT ?")
                    .arg(kPolicyColumns, sorted, where, direction),
                values);
        TRegisterPage page;
        page.Records.reserve(limit);
        QVariant lastValue;
        while (q.next()) {
            page.Records.push_back(RecordFrom(q));
            lastValue = q.value(26);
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
        const QString where = Conditions(query, IsPostgres(Database()), values);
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
