#pragma once

#include "register/policy_record.h"

#include <QByteArray>

// A record as one JSON text and back, every field kept, for the workstation's journal.
QByteArray RecordJson(const TPolicyRecord& record);
// Throws TRegisterError for a text that is not a record.
TPolicyRecord RecordFromJson(const QByteArray& json);
