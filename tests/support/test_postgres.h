#pragma once

// The PostgreSQL cluster of the tests' own (scripts/test_postgres.sh exports where it is), for
// the register's tests and benchmarks alike.
#include "register_store/connection/register_store.h"

#include <QSettings>

#include <optional>

// The cluster's register database as the tests' user reaches it; nothing where no cluster runs.
inline std::optional<TRegisterConnection> PostgresConnection() {
    if (qEnvironmentVariable("NOTARY_TEST_PG_HOST").isEmpty()) {
        return std::nullopt;
    }
    TRegisterConnection c;
    c.Driver = QStringLiteral("QPSQL");
    c.Host = qEnvironmentVariable("NOTARY_TEST_PG_HOST");
    c.Port = qEnvironmentVariableIntValue("NOTARY_TEST_PG_PORT");
    c.Database = qEnvironmentVariable("NOTARY_TEST_PG_DATABASE");
    c.User = qEnvironmentVariable("NOTARY_TEST_PG_USER");
    c.SslMode = QStringLiteral("disable");
    return c;
}

// The window's register is that server from here on, as an office's register.conf names it.
inline void UsePostgresRegister(const TRegisterConnection& connection) {
    QSettings settings = RegisterSettings();
    settings.setValue(QStringLiteral("Driver"), QStringLiteral("QPSQL"));
    settings.setValue(QStringLiteral("Host"), connection.Host);
    settings.setValue(QStringLiteral("Port"), connection.Port);
    settings.setValue(QStringLiteral("Database"), connection.Database);
    settings.setValue(QStringLiteral("User"), connection.User);
    settings.setValue(QStringLiteral("SslMode"), connection.SslMode);
}
