#include "sql_statements.h"

#include "platform/qt_conversions.h"
#include "texts/messages.h"

#include <QSqlDriver>
#include <QVariant>

bool IsPostgres(const QSqlDatabase& db) {
    return db.driverName() == u"QPSQL";
}

QString Reason(const QSqlError& error) {
    const QString text = error.text().trimmed();
    return text.isEmpty() ? ToQString(Messages().UnknownReason) : text;
}

namespace {

// PostgreSQL's SQLSTATE has five characters; SQLite's extended codes are numbers below 10000.
bool RefusedForItsData(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    if (code.size() == 5) {
        return code.startsWith(u"22") || code.startsWith(u"23") || code.startsWith(u"54");
    }
    bool number = false;
    const int extended = code.toInt(&number);
    // The primary code is the extended code's low byte.
    constexpr int kTooBig = 18, kConstraint = 19, kMismatch = 20;
    const int primary = extended & 0xff;
    return number && (primary == kTooBig || primary == kConstraint || primary == kMismatch);
}

} // namespace

TStatementFailed::TStatementFailed(const QSqlError& error)
    : TRegisterError(Reason(error).toStdString()),
      uniqueViolation_(error.nativeErrorCode() == u"2067" || error.nativeErrorCode() == u"23505"),
      dataRefused_(RefusedForItsData(error)) {}

bool Execute(QSqlQuery& query, const QString& sql, const QVariantList& values) {
    query.setForwardOnly(true);
    // Unprepared when there is nothing to bind: a PostgreSQL function's body may hold what a
    // prepared statement would take for a placeholder.
    if (values.isEmpty()) {
        return query.exec(sql);
    }
    // A statement the database cannot prepare (a table gone) fails with the database's reason,
    // not with Qt's complaint about the values bound to nothing.
    if (!query.prepare(sql)) {
        return false;
    }
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    return query.exec();
}

QSqlQuery Run(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    QSqlQuery query(db);
    if (!Execute(query, sql, values)) {
        throw TStatementFailed(query.lastError());
    }
    return query;
}

sqlite3* SqliteHandle(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        throw TRegisterError(
            ToQString(Messages().DriverMissing).arg(db.driverName()).toStdString());
    }
    return *static_cast<sqlite3* const*>(handle.constData());
}
