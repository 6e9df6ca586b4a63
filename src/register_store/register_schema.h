#pragma once

#include <QSqlDatabase>

// The schema version the code brings a register up to.
inline constexpr int kRegisterSchemaVersion = 5;

// Brings the register's schema up to date, a step for each version it lacks. Workstations
// starting at once against a new or older register take the steps one at a time (PostgreSQL: an
// advisory lock; SQLite: the write lock), each step in a transaction of its own that either
// commits whole or leaves nothing behind, not even itself. Throws TRegisterError with the
// database's reason.
void BringSchemaUpToDate(const QSqlDatabase& db);
