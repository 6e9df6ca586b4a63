#pragma once

#include <QSqlDatabase>
#include <QStringList>

#include <functional>

class TSqlTransaction;

// The schema version the code brings a register up to.
inline constexpr int kRegisterSchemaVersion = 10;

// One version's step: its statements, then what only the program can work out for the records
// already there (values the core computes), then the statements that want those values in place
// (indexes are quicker made over a filled table than kept up while it fills).
struct TSchemaStep {
    QStringList Statements;
    std::function<void(TSqlTransaction&)> Fill{};
    QStringList Then{};
};

// Brings the register's schema up to date, a step for each version it lacks. Workstations
// starting at once against a new or older register take the steps one at a time (PostgreSQL: an
// advisory lock; SQLite: the write lock), each step in a transaction of its own that either
// commits whole or leaves nothing behind, not even itself. Throws TRegisterError with the
// database's reason.
void BringSchemaUpToDate(const QSqlDatabase& db);
