#pragma once

#include <QSettings>
#include <QString>

// Where the register is kept: an SQLite file of this workstation's own (the default), or one
// PostgreSQL database the office's workstations share.
struct TRegisterConnection {
    QString Driver = QStringLiteral("QSQLITE"); // or "QPSQL"
    QString Database;                           // SQLite: the file; PostgreSQL: the database
    QString Host;
    int Port = 5432;
    QString User;
    QString SslMode; // PostgreSQL's sslmode: disable, require, verify-full…
    // An SQLite file set aside as damaged and not yet restored is not made anew in its place: the
    // register stays out of reach, as a server that is away, and what is printed waits in the
    // journal.
    bool MustExist = false;
    // What messages name it by: the file, or user@host:port/database.
    QString Name() const;
};

// The connection the settings name (QSettings "notary-polis"/"register": Driver, Host, Port,
// Database, User, SslMode), or else the SQLite file in the application's data folder. No password
// is ever read from the settings: PostgreSQL's own password file gives it. A setting that names
// no usable register (a driver other than QSQLITE or QPSQL, a port that is not one, an sslmode
// libpq does not have, several hosts) throws TRegisterSettingRefused naming it: the register is
// never quietly another than the one the settings meant.
TRegisterConnection RegisterConnectionFromSettings();

// The settings that name the register ("notary-polis"/"register"), and what the program keeps
// beside them about it.
QSettings RegisterSettings();
