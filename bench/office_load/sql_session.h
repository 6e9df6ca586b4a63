#pragma once

#include "register_store/connection/register_connection.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// A connection of the office load's own to the register's database, past the program's code, to
// make what the run needs and to check what it left; closed with the object.
class TSqlSession {
  public:
    // Throws std::runtime_error when the server cannot be reached.
    explicit TSqlSession(const TRegisterConnection& connection);
    ~TSqlSession();
    TSqlSession(const TSqlSession&) = delete;
    TSqlSession& operator=(const TSqlSession&) = delete;

    // Runs a statement, every value bound; throws std::runtime_error with the server's reason.
    QSqlQuery Run(const QString& sql, const QVariantList& values = {}) const;
    // The first column of the first row.
    qlonglong Count(const QString& sql, const QVariantList& values = {}) const;

  private:
    QString name_;
};
