#pragma once

#include <QStringList>

// The name under which a transaction tells the database the workstation's user and its name,
// which its history lines give beside the database's own user.
inline constexpr char kClaimedUserSetting[] = "notary_polis.user";
inline constexpr char kClaimedWorkstationSetting[] = "notary_polis.workstation";

// The schema step that has PostgreSQL write a record's history itself: the "recorded" line when
// a record is added and a line for each field a change of it changes, with the version it makes,
// each naming the database user that made it (its login, which the workstation cannot claim)
// beside the workstation's user and name, which it can. The history's lines come from there
// alone: no database user but the tables' owner may add one. In SQLite, a register of one
// workstation, the program writes them and the database user is empty.
QStringList RegisterHistorySchemaStep(bool postgres);
