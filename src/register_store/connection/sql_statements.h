#pragma once

#include "register_errors.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

struct sqlite3;

bool IsPostgres(const QSqlDatabase& db);

// The database's reason for a failure.
QString Reason(const QSqlError& error);

// A statement the database refused, with its reason.
class TStatementFailed : public TRegisterError {
  public:
    explicit TStatementFailed(const QSqlError& error);
    // SQLite's extended code 2067, PostgreSQL's SQLSTATE 23505.
    bool UniqueViolation() const { return uniqueViolation_; }
    // Refused for what the statement would write (a value too long or of the wrong kind, a
    // constraint, a row past the database's limits), not for the connection: sent again as it
    // is, it is refused again. PostgreSQL's SQLSTATE classes 22, 23 and 54; SQLite's constraint,
    // too-big and mismatch codes.
    bool DataRefused() const { return dataRefused_; }

  private:
    bool uniqueViolation_;
    bool dataRefused_;
};

// Runs one statement, the values bound to its "?" in order, its rows to be read forward only.
// False when the database refused it.
bool Execute(QSqlQuery& query, const QString& sql, const QVariantList& values);

// Runs one statement outside any transaction and gives the query back for its rows. Throws
// TStatementFailed.
QSqlQuery Run(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// SQLite's own handle of a connection Qt's SQLite driver opened, for what Qt SQL does not offer.
// Throws TRegisterError when the connection is not one.
sqlite3* SqliteHandle(const QSqlDatabase& db);
