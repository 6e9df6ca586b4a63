#include "acting_user.h"

#include <QDateTime>
#include <QSysInfo>

namespace {

// A name the system does not give is an empty text, which the register keeps as such, not as no
// value (its columns take none).
QString Stated(const QString& name) {
    return name.isNull() ? QString("") : name;
}

} // namespace

TActingUser ActingUser() {
    return {Stated(qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"))),
            Stated(QSysInfo::machineHostName())};
}

QString UtcNow() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}
