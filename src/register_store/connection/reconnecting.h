#pragma once

#include "register_errors.h"
#include "sql_statements.h"

#include <QSqlDatabase>

// A call on the register's connection. A server restarted since the last call took the connection
// with it: it is opened again, and the call made once more when it was the lost connection that
// failed it.
template <typename Call> auto Reconnecting(QSqlDatabase db, const Call& call) {
    if (!db.isOpen() && !db.open()) {
        throw TRegisterError(Reason(db.lastError()).toStdString());
    }
    try {
        return call();
    } catch (const TRegisterError&) {
        if (db.isOpen() || !db.open()) {
            throw;
        }
    }
    return call();
}
