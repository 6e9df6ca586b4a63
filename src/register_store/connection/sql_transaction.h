#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>

// A transaction for the life of the object, rolled back unless committed. SQLite's takes the
// write lock at once (BEGIN IMMEDIATE): one that read first and wrote after could find another
// workstation's write in its way half-way, which waiting does not cure.
class TSqlTransaction {
  public:
    // Throws TStatementFailed when the transaction cannot begin.
    explicit TSqlTransaction(const QSqlDatabase& db);
    ~TSqlTransaction();
    TSqlTransaction(const TSqlTransaction&) = delete;
    TSqlTransaction& operator=(const TSqlTransaction&) = delete;

    // Runs one statement in the transaction and gives the query back for its rows. A statement
    // the database refuses ends the transaction, rolled back, and throws TStatementFailed.
    QSqlQuery Run(const QString& sql, const QVariantList& values = {});
    // Throws TStatementFailed when the database does not commit; the transaction is then rolled
    // back.
    void Commit();
    // The connection it runs on, for a statement prepared once and run many times in it.
    const QSqlDatabase& Database() const { return db_; }

  private:
    void Rollback();

    QSqlDatabase db_;
    bool open_ = false;
};
