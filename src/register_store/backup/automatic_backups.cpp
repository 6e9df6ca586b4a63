#include "automatic_backups.h"

#include "backups/backup_rotation.h"
#include "platform/private_files.h"
#include "platform/qt_conversions.h"
#include "register_backup.h"
#include "register_store/connection/register_connection.h"
#include "register_store/connection/register_errors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <vector>

namespace {

using namespace std::chrono;

// Keeps the order of `backups`: MakeOne uses positions in this list to pick the files to delete.
std::vector<local_seconds> Times(const std::vector<TBackupFile>& backups) {
    std::vector<local_seconds> times;
    for (const TBackupFile& b : backups) {
        times.push_back(b.Made);
    }
    return times;
}

// When the register was last written: a write reaches its log first, and its file when the log
// is folded in. A log a connection opened and no one wrote to is empty.
QDateTime LastWritten(const QString& registerFile) {
    QDateTime last = QFileInfo(registerFile).lastModified();
    if (const QFileInfo log(registerFile + QStringLiteral("-wal"));
        log.size() > 0 && (!last.isValid() || log.lastModified() > last)) {
        last = log.lastModified();
    }
    return last;
}

} // namespace

// Files whose names give no time are left out, so the removal in MakeOne can't touch them.
std::vector<TBackupFile> BackupsIn(const QString& folder) {
    std::vector<TBackupFile> found;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        if (const auto made = BackupMadeAt(name.toStdString())) {
            found.push_back({QDir(folder).filePath(name), *made});
        }
    }
    return found;
}

QString BackupFolder(const TRegisterConnection& connection) {
    const QString set = RegisterSettings().value(QStringLiteral("BackupFolder")).toString();
    return set.isEmpty()
               ? QFileInfo(connection.Database).absoluteDir().filePath(QStringLiteral("backups"))
               : set;
}

// writtenAtStart_ reads the member, as the parameter has been moved from by then; AtClosing
// compares against it.
TAutomaticBackups::TAutomaticBackups(QString registerFile, QString folder)
    : registerFile_(std::move(registerFile)), folder_(std::move(folder)),
      writtenAtStart_(LastWritten(registerFile_)) {}

// The flag is set before the wait because BackUpRegister is given it, and a thread still joinable
// when destroyed would end the program.
TAutomaticBackups::~TAutomaticBackups() {
    stop_ = true;
    Join();
}

void TAutomaticBackups::Join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void TAutomaticBackups::AtStart() {
    if (!QFileInfo::exists(registerFile_) ||
        MadeOnTheDay(Times(BackupsIn(folder_)), ToLocalSeconds(QDateTime::currentDateTime()))) {
        return;
    }
    Join();
    thread_ = std::thread([this] {
        MakeOne();
        // Called on the backup's thread, after the outcome is stored, so Problem already answers
        // for this backup.
        if (Finished) {
            Finished();
        }
    });
}

void TAutomaticBackups::AtClosing() {
    Join();
    // A register not written since the start is copied only if the folder holds no backup.
    if (QFileInfo::exists(registerFile_) &&
        (BackupsIn(folder_).empty() || LastWritten(registerFile_) != writtenAtStart_)) {
        MakeOne();
    }
}

QString TAutomaticBackups::Problem() const {
    const std::lock_guard lock(mutex_);
    return problem_;
}

void TAutomaticBackups::MakeOne() {
    QString problem;
    try {
        KeepFolderPrivate(folder_);
        // Old backups go only once a new one is made, so a failed attempt costs none of them.
        if (BackUpRegister(registerFile_, NewBackupPath(folder_), {}, stop_)) {
            const std::vector<TBackupFile> backups = BackupsIn(folder_);
            for (const std::size_t i : BackupsToRemove(Times(backups))) {
                QFile::remove(backups[i].Path);
            }
        }
    } catch (const TRegisterError& e) {
        problem = QString::fromUtf8(e.what());
    }
    // Set after a success too, which clears an earlier problem. The lock is needed as Problem may
    // be called from another thread.
    const std::lock_guard lock(mutex_);
    problem_ = problem;
}
