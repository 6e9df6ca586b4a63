#pragma once

#include "upgrade_progress.h"

#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <vector>

class TSqlTransaction;

// The schema version the code brings a register up to.
inline constexpr int kRegisterSchemaVersion = 13;

// What a pass over the records already there does for the records whose ids are in
// (after, upTo], in the transaction given.
using TRecordBatch = std::function<void(TSqlTransaction&, qlonglong after, qlonglong upTo)>;

// A piece of a step done after its passes, in the transaction given.
using TSchemaPiece = std::function<void(TSqlTransaction&)>;

// The piece that runs one statement.
TSchemaPiece StatementPiece(const QString& sql);

// One version's step: its statements, in one transaction; then passes over the records already
// there, in the order of their ids, a batch at a time, for what wants the records themselves
// (their history lines, values the core computes); then pieces that want those in place, each in
// a transaction of its own (indexes are quicker made over a filled table than kept up while it
// fills). A piece added to a step that registers may be part-way through goes after its others.
struct TSchemaStep {
    QStringList Statements;
    std::vector<TRecordBatch> Passes{};
    std::vector<TSchemaPiece> Then{};
};

// Records a pass does in one transaction: at a million records a few seconds' work, and a few
// tens of megabytes of the write-ahead log.
inline constexpr qlonglong kUpgradeBatch = 50'000;

// Brings the register's schema up to date, a step for each version it lacks. Workstations
// starting at once against a new or older register take the steps one piece at a time
// (PostgreSQL: an advisory lock; SQLite: the write lock): the statements, each batch of a pass,
// each statement after the passes, in a transaction of its own that also records how far the
// step has got, so that a step stopped part-way (the program closed, a failure) goes on from
// there next time, by whichever workstation comes next. A piece that fails leaves nothing of
// itself behind. `report` is told where the upgrade is before each piece, in that piece's
// transaction. Throws TRegisterError with the database's reason.
void BringSchemaUpToDate(const QSqlDatabase& db,
                         const std::function<void(const TUpgradeProgress&)>& report = {},
                         qlonglong batch = kUpgradeBatch);
