#pragma once

#include <QSqlDatabase>

struct sqlite3;

// SQLite's own handle of a connection Qt's SQLite driver opened, for what Qt SQL does not offer.
// Throws TRegisterError when the connection is not one.
sqlite3* SqliteHandle(const QSqlDatabase& db);
