#include "acting_user.h"

#include <QDateTime>
#include <QSysInfo>

TActingUser ActingUser() {
    return {qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME")),
            QSysInfo::machineHostName()};
}

QString UtcNow() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}
