/*
 * Registers a Qt SQL connection under a random name and unregisters it on destruction.
 */
#include "sql_connection.h"

#include <QUuid>

TSqlConnection::TSqlConnection(const QString& driver)
    : name_(QStringLiteral("register-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    QSqlDatabase::addDatabase(driver, name_);
}

TSqlConnection::~TSqlConnection() {
    {
        // This handle must be gone before removeDatabase, which expects no QSqlDatabase still
        // using the connection.
        QSqlDatabase db = Database();
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}
