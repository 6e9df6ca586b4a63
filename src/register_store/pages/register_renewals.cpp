#include "register_store/connection/policy_row.h"
#include "register_store/connection/reconnecting.h"
#include "register_store/connection/register_store.h"
#include "register_store/connection/sql_statements.h"

#include <QSqlQuery>

namespace {

// Read off the issued policies' index of end dates, each asked of the index of its notary's
// issued policies and of the renewals': a page's work for each policy the period holds. The
// status is written out, as the indexes' own condition is, for the database to know they serve;
// SQLite, which keeps no statistics of the register, would otherwise read every issued policy
// off the status's sort index, as the one its rules judge the narrower. A record without a key
// (one another program wrote that the upgrade could not change) is no notary's, renewed by none
// but its own renewal.
QString Due(const QSqlDatabase& db) {
    return QStringLiteral(
               "FROM policies p%1 WHERE p.status = 0 AND p.end_date >= ? AND p.end_date <= ? "
               "AND NOT EXISTS (SELECT 1 FROM policies later WHERE later.status = 0 AND "
               "later.notary_key = p.notary_key AND p.notary_key <> '' AND "
               "(later.end_date, later.id) > (p.end_date, p.id)) "
               "AND NOT EXISTS (SELECT 1 FROM policies renewal WHERE renewal.renewal_of = p.id "
               "AND renewal.status = 0)")
        .arg(IsPostgres(db) ? QString() : QStringLiteral(" INDEXED BY policies_due"));
}

QVariantList Period(const TRenewalPeriod& period) {
    return {QString::fromStdString(IsoDate(period.EndsFrom)),
            QString::fromStdString(IsoDate(period.EndsTo))};
}

} // namespace

std::vector<TPolicyRecord> TRegisterStore::RenewalsDue(const TRenewalPeriod& period) {
    return Reconnecting(Database(), [&] {
        QSqlQuery q = Run(Database(),
                          QStringLiteral("SELECT %1 %2 ORDER BY p.end_date, p.id")
                              .arg(kPolicyColumns, Due(Database())),
                          Period(period));
        std::vector<TPolicyRecord> due;
        while (q.next()) {
            due.push_back(RecordFrom(q));
        }
        return due;
    });
}

std::size_t TRegisterStore::RenewalsDueCount(const TRenewalPeriod& period) {
    return Reconnecting(Database(), [&]() -> std::size_t {
        QSqlQuery q = Run(Database(), QStringLiteral("SELECT COUNT(*) %1").arg(Due(Database())),
                          Period(period));
        return q.next() ? static_cast<std::size_t>(q.value(0).toLongLong()) : 0;
    });
}
