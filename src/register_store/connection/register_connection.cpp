#include "register_connection.h"

#include "platform/private_files.h"
#include "platform/qt_conversions.h"
#include "register_errors.h"
#include "texts/messages.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

QString TRegisterConnection::Name() const {
    if (Driver == u"QPSQL") {
        return QStringLiteral("%1@%2:%3/%4").arg(User, Host).arg(Port).arg(Database);
    }
    return QDir::toNativeSeparators(Database);
}

QSettings RegisterSettings() {
    // The program writes there too (whether the office keeps forms): the file is made this
    // account's alone before QSettings first writes it, which then keeps its permissions.
    KeepSettingsPrivate(QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                  QStringLiteral("notary-polis"), QStringLiteral("register")));
    return {QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("notary-polis"),
            QStringLiteral("register")};
}

namespace {

// What libpq takes as sslmode, exactly as it takes it.
const QStringList kSslModes{QStringLiteral("disable"),   QStringLiteral("allow"),
                            QStringLiteral("prefer"),    QStringLiteral("require"),
                            QStringLiteral("verify-ca"), QStringLiteral("verify-full")};

[[noreturn]] void Refuse(const QSettings& settings, const QString& key, const QString& value,
                         std::u16string_view takes) {
    throw TRegisterSettingRefused(
        ToQString(Messages().BadRegisterSetting)
            .arg(QDir::toNativeSeparators(settings.fileName()), key, value, ToQString(takes))
            .toStdString());
}

// A setting's text, or `absent` when it is not there. An INI file's unquoted "a,b" is read by
// QSettings as a list of two: refused, as the text it stands for cannot be told.
QString SettingText(const QSettings& settings, const QString& key, const QString& absent) {
    const QVariant value = settings.value(key);
    if (!value.isValid()) {
        return absent;
    }
    if (value.typeId() == QMetaType::QStringList) {
        Refuse(settings, key, value.toStringList().join(u','), Messages().OneValue);
    }
    return value.toString();
}

} // namespace

TRegisterConnection RegisterConnectionFromSettings() {
    const QSettings settings = RegisterSettings();
    TRegisterConnection connection;
    const QString driver = SettingText(settings, QStringLiteral("Driver"), QString());
    if (driver.isEmpty() || driver == connection.Driver) {
        connection.Database = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                              QStringLiteral("/register.sqlite");
        return connection;
    }
    if (driver != u"QPSQL") {
        // A name not quite the one documented names no register: records would go elsewhere.
        Refuse(settings, QStringLiteral("Driver"), driver, Messages().KnownDrivers);
    }
    connection.Driver = driver;
    connection.Host = SettingText(settings, QStringLiteral("Host"), QStringLiteral("localhost"));
    // libpq takes a comma as a list of servers to try in turn, which no setting here describes.
    if (connection.Host.contains(u',')) {
        Refuse(settings, QStringLiteral("Host"), connection.Host, Messages().OneHost);
    }
    const QString port = SettingText(settings, QStringLiteral("Port"), QStringLiteral("5432"));
    bool isNumber = false;
    connection.Port = port.trimmed().toInt(&isNumber);
    if (!isNumber || connection.Port < 1 || connection.Port > 65535) {
        Refuse(settings, QStringLiteral("Port"), port, Messages().PortNumber);
    }
    connection.Database =
        SettingText(settings, QStringLiteral("Database"), QStringLiteral("notary_polis"));
    connection.User = SettingText(settings, QStringLiteral("User"), QString(""));
    connection.SslMode = SettingText(settings, QStringLiteral("SslMode"), QStringLiteral("prefer"));
    if (!kSslModes.contains(connection.SslMode)) {
        Refuse(settings, QStringLiteral("SslMode"), connection.SslMode, Messages().SslModes);
    }
    return connection;
}
