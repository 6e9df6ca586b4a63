#pragma once

#include "register_schema.h"

#include <QStringList>

// The steps that bring a register up to the schema the code keeps, each in its own source.

// The schema step that adds the forms of strict accountability: the batches received, and every
// form received with its one state. A number is used once in its series (the key), a state
// goes only with what it needs (a spoiled form's reason, a lost form's day: columns the
// operators' grants leave out are what keeps them from marking a form lost), and a form written
// off stays written off, whoever asks.
QStringList FormStockSchemaStep(bool postgres);

// The schema step that keeps every claim a form was given back from, so that the claim arriving
// late (its call left unanswered meanwhile) takes no form: a form keeps only the last of them,
// and several workstations may have been offered the same form when the server stopped
// answering. Whoever may claim forms is given the right to note one given back.
QStringList GivenBackClaimsSchemaStep(bool postgres);

// The name under which a transaction tells the database the workstation's user and its name,
// which its history lines give beside the database's own user.
inline constexpr char kClaimedUserSetting[] = "notary_polis.user";
inline constexpr char kClaimedWorkstationSetting[] = "notary_polis.workstation";
// Under which a transaction says its record comes again from a workstation's journal.
inline constexpr char kClaimedRecordedAsSetting[] = "notary_polis.recorded_as";

// The schema step that has PostgreSQL write a record's history itself: the "recorded" line when
// a record is added and a line for each field a change of it changes, with the version it makes,
// each naming the database user that made it (its login, which the workstation cannot claim)
// beside the workstation's user and name, which it can. The history's lines come from there
// alone: no database user but the tables' owner may add one. In SQLite, a register of one
// workstation, the program writes them and the database user is empty.
QStringList RegisterHistorySchemaStep(bool postgres);

// The schema step that lets a record's "recorded" line say the record was given again from the
// journal of the workstation that printed it, after the register lost it (restored from an older
// copy). SQLite's history is the program's to write: nothing changes there.
QStringList RestoredHistorySchemaStep(bool postgres);

// The schema step that keeps a record's language, territory, term and status within the lists
// the window shows them from, whoever writes the record. The records already there are left as
// they are, whatever they hold: the window shows a value outside its list as such.
QStringList RegisterListsSchemaStep(bool postgres);
// The condition a record meets whose values are all within their lists: PostgreSQL refuses a
// change of any other record.
QString ValuesWithinTheirLists();

// The schema step that lets the database do the register window's work, whatever the register's
// size: the premium and the sum as exact integers of tiyin, the notary's name and requisites
// folded as the core folds them with a trigram index for text inside a word (SQLite's FTS5,
// PostgreSQL's pg_trgm), and the notaries with the latest requisites of each, for the name's
// completion. The records already there are brought over.
TSchemaStep RegisterSearchSchemaStep(bool postgres);

// The schema step that serves the list of policies due for renewal: each record keeps its
// notary's key (the core's NotaryKey), and a renewal the policy it renews; the records already
// there get their keys. And an index the month's figures are summed off.
TSchemaStep RegisterRenewalsSchemaStep(bool postgres);
