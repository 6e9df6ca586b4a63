#include "acting_user.h"

#include <QDateTime>
#include <QSysInfo>

#ifdef Q_OS_WIN
#define SECURITY_WIN32
#include <lmcons.h>
#include <security.h>
#include <windows.h>

#include <string>
#else
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>
#endif

namespace {

// A name the system does not give is an empty text, which the register keeps as such, not as no
// value (its columns take none).
QString Stated(const QString& name) {
    return name.isNull() ? QString("") : name;
}

#ifdef Q_OS_WIN
QString AccountName() {
    wchar_t name[UNLEN + 1];
    DWORD size = UNLEN + 1;
    if (!GetUserNameW(name, &size) || size == 0) {
        return {};
    }
    // The size counts the terminating zero.
    return QString::fromWCharArray(name, static_cast<qsizetype>(size - 1));
}

// The account's display name, where the system has one (a domain's or the local account's).
QString FullName() {
    ULONG size = 0;
    GetUserNameExW(NameDisplay, nullptr, &size);
    if (size == 0) {
        return {};
    }
    std::wstring name(size, L'\0');
    if (!GetUserNameExW(NameDisplay, name.data(), &size)) {
        return {};
    }
    return QString::fromWCharArray(name.data(), static_cast<qsizetype>(size));
}

QString SystemOperatorName() {
    const QString login = AccountName();
    return login.isEmpty() ? QString() : OperatorName(login, FullName());
}
#else
QString SystemOperatorName() {
    // The reentrant call: another thread may be asking the account database too.
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    while (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    if (found == nullptr || found->pw_name == nullptr) {
        return {};
    }
    return OperatorName(QString::fromLocal8Bit(found->pw_name),
                        QString::fromLocal8Bit(found->pw_gecos ? found->pw_gecos : ""));
}
#endif

} // namespace

QString OperatorName(const QString& login, const QString& gecos) {
    const QString full = gecos.section(u',', 0, 0).trimmed();
    if (full.isEmpty() || full == login) {
        return login;
    }
    return QStringLiteral("%1 (%2)").arg(login, full);
}

QString OperatorName() {
    const QString name = SystemOperatorName();
    if (!name.isEmpty()) {
        return name;
    }
    // An account the system cannot name (a user id with no entry, in a container): what the
    // session says, if anything.
    return Stated(qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME")));
}

TActingUser ActingUser() {
    return {OperatorName(), Stated(QSysInfo::machineHostName())};
}

QString UtcNow() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}
