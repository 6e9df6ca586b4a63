#pragma once

#include <QString>

// Who acts on the register, as a record's history names them: the system user and the
// workstation.
struct TActingUser {
    QString User, Workstation;
};

// The user this program runs as (USER, or USERNAME on Windows) on this computer; empty, never
// null, where the system does not say.
TActingUser ActingUser();

// The instant the register keeps for a change made now: UTC, "2027-03-20T09:30:00Z".
QString UtcNow();
