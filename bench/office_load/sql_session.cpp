#include "sql_session.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

#include <stdexcept>

TSqlSession::TSqlSession(const TRegisterConnection& connection)
    : name_(QStringLiteral("office-load-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    QSqlDatabase db = QSqlDatabase::addDatabase(connection.Driver, name_);
    db.setDatabaseName(connection.Database);
    db.setHostName(connection.Host);
    db.setPort(connection.Port);
    db.setUserName(connection.User);
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    if (!db.open()) {
        const QString reason = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw std::runtime_error("cannot reach the register: " + reason.toStdString());
    }
}

TSqlSession::~TSqlSession() {
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

QSqlQuery TSqlSession::Run(const QString& sql, const QVariantList& values) const {
    QSqlQuery q(QSqlDatabase::database(name_, false));
    // PostgreSQL prepares no schema's statements: those, which bind nothing, go as they are.
    const bool ran = values.isEmpty() ? q.exec(sql) : [&] {
        if (!q.prepare(sql)) {
            return false;
        }
        for (const QVariant& value : values) {
            q.addBindValue(value);
        }
        return q.exec();
    }();
    if (!ran) {
        throw std::runtime_error(sql.toStdString() + ": " + q.lastError().text().toStdString());
    }
    return q;
}

qlonglong TSqlSession::Count(const QString& sql, const QVariantList& values) const {
    QSqlQuery q = Run(sql, values);
    return q.next() ? q.value(0).toLongLong() : 0;
}
