#pragma once

#include <QDateTime>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct TRegisterConnection;

// An automatic backup in the folder, and the local time it was made, as its name says.
struct TBackupFile {
    QString Path;
    std::chrono::local_seconds Made;
};

// The automatic backups in the folder, in no order; files of other names are not among them.
std::vector<TBackupFile> BackupsIn(const QString& folder);

// The folder the register's settings name for its automatic backups (BackupFolder), or "backups"
// beside the register's file.
QString BackupFolder(const TRegisterConnection& connection);

// The automatic backups of the SQLite register in `registerFile`, into `folder` (0700, each copy
// 0600): one at the first start of each day, and one at closing when the register was written
// while the program ran; after each, the rotation takes away what it does not keep. A copy runs on
// a thread of its own and never holds up the program's work; one that fails is said by Problem.
class TAutomaticBackups {
  public:
    TAutomaticBackups(QString registerFile, QString folder);
    // A copy under way is stopped and leaves nothing.
    ~TAutomaticBackups();
    TAutomaticBackups(const TAutomaticBackups&) = delete;
    TAutomaticBackups& operator=(const TAutomaticBackups&) = delete;

    // Begins the day's copy unless the folder holds one made today, or there is no register yet.
    void AtStart();
    // Waits for a copy under way, then makes one if the register was written while the program ran,
    // or the folder holds none.
    void AtClosing();
    // Why the last copy failed; empty once one is made.
    QString Problem() const;
    // Called on the copy's thread once a copy begun at start has ended.
    std::function<void()> Finished;
    const QString& Folder() const { return folder_; }

  private:
    // Makes a copy now, then rotates; on the calling thread.
    void MakeOne();
    void Join();

    QString registerFile_;
    QString folder_;
    QDateTime writtenAtStart_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    QString problem_;
    std::thread thread_;
};
