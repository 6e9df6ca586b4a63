#pragma once

#include <QString>

class QSaveFile;
class QSettings;

// The office's records (the register, the journal, the settings beside them, exports) are read
// by this account only: folders 0700, files 0600, whatever the umask. On Windows the profile's
// own folders already keep them to their user, and these leave everything as it is.

// Makes the folder (its missing parents as the system makes them) and gives it and every file
// directly in it that this account owns 0700 and 0600: one an earlier version made open to
// others is closed at start. A symbolic link is never followed to change what it points to.
void KeepFolderPrivate(const QString& folder);

// Creates the file empty with 0600 when it is not there, for a program that then opens it (SQLite
// gives its -wal, -shm and -journal files the main file's permissions); one there, owned by this
// account, gets 0600.
void KeepFilePrivate(const QString& path);

// The settings' file and its folder as KeepFilePrivate and KeepFolderPrivate keep them, before
// QSettings first writes there (it keeps a file's permissions when it writes it anew). The
// registry, where Windows keeps them, is left as it is.
void KeepSettingsPrivate(const QSettings& settings);

// A file the operator exports (a report, a CSV, a PDF) is written beside its name and put in its
// place only once whole, so that a failure part-way leaves the one before as it was; it is the
// operator's alone to read wherever it goes (a disk that keeps no owners, a FAT stick, takes it as
// it can). Each throws std::runtime_error naming the file and why.
void OpenPrivately(QSaveFile& file);
void CommitWhole(QSaveFile& file);
