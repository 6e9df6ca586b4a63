#include "sql_transaction.h"

#include "sql_statements.h"

TSqlTransaction::TSqlTransaction(const QSqlDatabase& db) : db_(db) {
    Run(IsPostgres(db_) ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    open_ = true;
}

TSqlTransaction::~TSqlTransaction() {
    Rollback();
}

QSqlQuery TSqlTransaction::Run(const QString& sql, const QVariantList& values) {
    QSqlQuery query(db_);
    if (!Execute(query, sql, values)) {
        const TStatementFailed failure(query.lastError());
        // Before the query goes: a failed PostgreSQL transaction takes nothing but its rollback,
        // not even the clean-up of the query's prepared statement.
        Rollback();
        throw failure;
    }
    return query;
}

void TSqlTransaction::Commit() {
    Run(QStringLiteral("COMMIT"));
    open_ = false;
}

void TSqlTransaction::Rollback() {
    // A connection the server dropped took its transaction with it.
    if (open_ && db_.isOpen()) {
        QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
    }
    open_ = false;
}
