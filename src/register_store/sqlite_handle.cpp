/*
 * Takes the raw sqlite3 pointer out of the variant in which Qt's driver hands it over.
 */
#include "sqlite_handle.h"

#include "platform/qt_conversions.h"
#include "register_errors.h"
#include "texts/messages.h"

#include <QSqlDriver>
#include <QVariant>

sqlite3* SqliteHandle(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    // Checked before the cast below, since constData carries no type.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        throw TRegisterError(
            ToQString(Messages().DriverMissing).arg(db.driverName()).toStdString());
    }
    return *static_cast<sqlite3* const*>(handle.constData());
}
