#include "register_store/connection/policy_row.h"
#include "register_store/connection/reconnecting.h"
#include "register_store/connection/register_store.h"
#include "register_store/connection/sql_statements.h"

#include <QSqlQuery>

namespace {

// The records of the month, off the index of print times. The sums are the database's, over the
// premiums' exact integers of tiyin, read back as text: no floating point on the way.
const QString kMonth = QStringLiteral("FROM policies WHERE printed_at >= ? AND printed_at < ?");

QVariantList Bounds(const TMonthBounds& month) {
    return {QString::fromStdString(month.FromUtc), QString::fromStdString(month.BeforeUtc)};
}

template <typename Key>
std::vector<std::pair<Key, TMonthFigures>>
IssuedBy(const QSqlDatabase& db, const QString& column, const TMonthBounds& month,
         const std::function<Key(const QVariant&)>& key) {
    QSqlQuery q = Run(db,
                      QStringLiteral("SELECT %1, COUNT(*), CAST(COALESCE(SUM(premium_tiyin), 0) "
                                     "AS TEXT) %2 AND status = 0 GROUP BY %1 ORDER BY %1")
                          .arg(column, kMonth),
                      Bounds(month));
    std::vector<std::pair<Key, TMonthFigures>> lines;
    while (q.next()) {
        lines.emplace_back(key(q.value(0)),
                           TMonthFigures{.Issued = q.value(1).toLongLong(),
                                         .PremiumTiyin = q.value(2).toString().toStdString()});
    }
    return lines;
}

} // namespace

std::vector<TMonthFigures> TRegisterStore::MonthFigures(const std::vector<TMonthBounds>& months) {
    return Reconnecting(Database(), [&] {
        std::vector<TMonthFigures> figures;
        figures.reserve(months.size());
        for (const TMonthBounds& month : months) {
            QSqlQuery q = Run(
                Database(),
                QStringLiteral("SELECT COUNT(CASE WHEN status = 0 THEN 1 END), "
                               "COUNT(CASE WHEN status = 1 THEN 1 END), "
                               "CAST(COALESCE(SUM(CASE WHEN status = 0 THEN premium_tiyin END), 0) "
                               "AS TEXT) %1")
                    .arg(kMonth),
                Bounds(month));
            TMonthFigures& f = figures.emplace_back();
            if (q.next()) {
                f.Issued = q.value(0).toLongLong();
                f.Spoiled = q.value(1).toLongLong();
                f.PremiumTiyin = q.value(2).toString().toStdString();
            }
        }
        return figures;
    });
}

TMonthBreakdown TRegisterStore::MonthBreakdown(const TMonthBounds& month) {
    return Reconnecting(Database(), [&] {
        return TMonthBreakdown{
            .ByTerritory = IssuedBy<int>(Database(), QStringLiteral("territory"), month,
                                         [](const QVariant& v) { return v.toInt(); }),
            .ByTariff = IssuedBy<std::u16string>(
                Database(), QStringLiteral("tariff"), month,
                [](const QVariant& v) { return v.toString().toStdU16String(); }),
        };
    });
}
