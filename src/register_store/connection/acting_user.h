#pragma once

#include <QString>

// Who acts on the register, as a record's history names them: the system user and the
// workstation.
struct TActingUser {
    QString User, Workstation;
};

// The system account this program runs as, as the register names the operator: its login name,
// with its full name after it where the system keeps one ("ivanov (Ivan Ivanov)"). Asked of the
// system itself, not of the environment, which a service or a desktop's autostart may start
// without USER; empty, never null, where the system does not say.
QString OperatorName();

// The operator's name as OperatorName gives it, of a login name and what the account database
// keeps beside it (POSIX's GECOS field, whose first comma-separated part is the full name).
QString OperatorName(const QString& login, const QString& gecos);

// The operator (OperatorName) on this computer.
TActingUser ActingUser();

// The instant the register keeps for a change made now: UTC, "2027-03-20T09:30:00Z".
QString UtcNow();
