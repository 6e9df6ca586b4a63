#pragma once

#include <QString>

#include <atomic>
#include <functional>

// Where a new backup in `folder` goes: named for the local time now, or for the next second free.
QString NewBackupPath(const QString& folder);

// A consistent copy of the SQLite register in the file `source`, taken while other connections go
// on writing it, into the file `target`: through SQLite's backup API, on connections of its own,
// a few pages at a time so that a writer waits no more than a moment. The copy is written under a
// temporary name beside the target, 0600, checked (PRAGMA integrity_check) and only then given its
// name; a failure or a stop leaves nothing. `progress` hears the share copied, from 0 to 1. Once
// `stop` is set the copy ends and false is given back. Throws TRegisterError with the reason.
bool BackUpRegister(const QString& source, const QString& target,
                    const std::function<void(double)>& progress, const std::atomic<bool>& stop);
