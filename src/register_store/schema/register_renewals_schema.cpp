#include "schema_steps.h"

#include "register_store/connection/register_errors.h"
#include "register_store/connection/sql_statements.h"
#include "register_store/connection/sql_transaction.h"
#include "renewals/renewal_due.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

namespace {

std::u16string Text16(sqlite3_value* value) {
    const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(value));
    return text == nullptr
               ? std::u16string()
               : std::u16string(text, static_cast<std::size_t>(sqlite3_value_bytes16(value)) / 2);
}

void NotaryKeyOf(sqlite3_context* context, int, sqlite3_value** values) {
    const std::u16string key = NotaryKey(Text16(values[0]), Text16(values[1]));
    sqlite3_result_text16(context, key.data(), static_cast<int>(key.size() * 2), SQLITE_TRANSIENT);
}

// Each record already there gets the key of its notary, worked out by the core: SQLite calls it
// as a function of the upgrade's connection; PostgreSQL gets the batch's keys back in one
// statement, as a JSON text bound to it, rather than a statement for each record. PostgreSQL
// changes no record holding a value outside its list, which another program wrote: such a record
// keeps an empty key, which is no notary's.
void KeyEachNotary(TSqlTransaction& transaction, qlonglong after, qlonglong upTo) {
    const QSqlDatabase db = transaction.Database();
    if (!IsPostgres(db)) {
        sqlite3* sqlite = SqliteHandle(db);
        if (sqlite3_create_function_v2(sqlite, "notary_key", 2, SQLITE_UTF16 | SQLITE_DETERMINISTIC,
                                       nullptr, NotaryKeyOf, nullptr, nullptr,
                                       nullptr) != SQLITE_OK) {
            throw TRegisterError(sqlite3_errmsg(sqlite));
        }
        transaction.Run(QStringLiteral("UPDATE policies SET notary_key = "
                                       "notary_key(notary_name, notary_requisites) "
                                       "WHERE id > ? AND id <= ?"),
                        {after, upTo});
        return;
    }
    QJsonArray keys;
    {
        QSqlQuery read = transaction.Run(
            QStringLiteral("SELECT id, notary_name, notary_requisites FROM policies "
                           "WHERE id > ? AND id <= ?"),
            {after, upTo});
        while (read.next()) {
            keys.append(QJsonObject{
                {QStringLiteral("id"), read.value(0).toLongLong()},
                {QStringLiteral("key"),
                 QString::fromStdU16String(NotaryKey(read.value(1).toString().toStdU16String(),
                                                     read.value(2).toString().toStdU16String()))},
            });
        }
    }
    transaction.Run(QStringLiteral("UPDATE policies SET notary_key = k.key FROM "
                                   "json_to_recordset(CAST(? AS json)) AS k (id BIGINT, key TEXT) "
                                   "WHERE policies.id = k.id AND %1")
                        .arg(ValuesWithinTheirLists()),
                    {QString::fromUtf8(QJsonDocument(keys).toJson(QJsonDocument::Compact))});
}

} // namespace

TSchemaStep RegisterRenewalsSchemaStep(bool postgres) {
    const QString reference = postgres ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
    // The list reads the issued policies by their end date, and for each asks whether its
    // notary has a later one or a renewal links to it: the indexes hold only what each of those
    // looks at.
    return {
        .Statements =
            QStringList{
                QStringLiteral("ALTER TABLE policies ADD COLUMN renewal_of %1 REFERENCES "
                               "policies (id)")
                    .arg(reference),
                QStringLiteral(
                    "ALTER TABLE policies ADD COLUMN notary_key TEXT NOT NULL DEFAULT ''"),
            },
        .Passes = {KeyEachNotary},
        .Then =
            {
                StatementPiece(QStringLiteral("CREATE INDEX policies_due ON policies (end_date, "
                                              "id) WHERE status = 0")),
                StatementPiece(QStringLiteral("CREATE INDEX policies_notary_due ON policies "
                                              "(notary_key, end_date, id) WHERE status = 0")),
                StatementPiece(QStringLiteral("CREATE INDEX policies_renewal ON policies "
                                              "(renewal_of) WHERE renewal_of IS NOT NULL")),
                // The month's figures are summed off this index alone: through the table, a
                // year of a million records' took half a second.
                StatementPiece(QStringLiteral("CREATE INDEX policies_months ON policies "
                                              "(printed_at, status, premium_tiyin)")),
            },
    };
}
