#pragma once

#include "automatic_backups.h"

#include <QString>

#include <optional>

// What the start finds of the SQLite register's file. A register the workstation had before (its
// settings name it, or backups of it are kept) that is gone, empty, unreadable, not a database,
// without the register's tables or failing SQLite's quick_check is lost or damaged; a file the
// check cannot get at for a moment (another program holding it) is taken as sound, never moved.
struct TRegisterFileFound {
    enum class TKind { Sound, Missing, Damaged };
    TKind Kind = TKind::Sound;
    // What was found, in the window's language; empty when sound.
    QString Finding;
};
TRegisterFileFound InspectRegisterFile(const QString& file, bool hadOne);

// Whether the workstation had a register at `file`: the settings name it as the one last opened,
// or `backupFolder` holds backups.
bool HadRegister(const QString& file, const QString& backupFolder);
// Notes that the register at `file` was opened sound.
void NoteRegisterOpened(const QString& file);

// Moves a damaged register and the files SQLite keeps beside it (its log, the log's index, a
// rollback journal) out of the way, never deleting or writing over anything: to
// "<file>.damaged-<local time>" and the same with their endings. A log left beside a register that
// is gone goes too: put back under a backup, SQLite would lay it over the backup. Gives where the
// file went, or its log when the file itself was gone; nothing when there was nothing to move.
// Throws TRegisterError when one cannot be moved.
std::optional<QString> SetRegisterAside(const QString& file);

// The newest automatic backup in the folder that passes SQLite's integrity check.
std::optional<TBackupFile> NewestSoundBackup(const QString& folder);

// Puts a copy of the backup where the register was, checked before it takes the register's name.
// Throws TRegisterError saying why it could not.
void RestoreRegister(const TBackupFile& backup, const QString& file);
