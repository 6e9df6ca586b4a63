#include "register_backup.h"

#include "backups/backup_rotation.h"
#include "platform/private_files.h"
#include "platform/qt_conversions.h"
#include "register_store/connection/register_errors.h"
#include "texts/backup_texts.h"
#include "texts/messages.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

// Pages copied between two looks at the stop and the progress; a writer of the register waits
// for no more than a step.
constexpr int kPagesAStep = 1024;

struct TCloseSqlite {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using TSqliteFile = std::unique_ptr<sqlite3, TCloseSqlite>;

[[noreturn]] void Fail(const QString& file, const QString& reason) {
    throw TRegisterError(ToQString(BackupTexts(MessageLanguage()).Failed)
                             .arg(QDir::toNativeSeparators(file), reason)
                             .toStdString());
}

// `named` is the backup's file, as a failure names it.
TSqliteFile Open(const QString& file, int flags, const QString& named) {
    sqlite3* db = nullptr;
    const int status = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags, nullptr);
    TSqliteFile opened(db);
    if (status != SQLITE_OK) {
        Fail(named, QString::fromUtf8(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(status)));
    }
    return opened;
}

// The temporary copy goes with the object unless it was given its name.
class TPartFile {
  public:
    explicit TPartFile(QString path) : path_(std::move(path)) {}
    ~TPartFile() {
        if (!kept_) {
            QFile::remove(path_);
        }
    }
    TPartFile(const TPartFile&) = delete;
    TPartFile& operator=(const TPartFile&) = delete;

    const QString& Path() const { return path_; }
    void Kept() { kept_ = true; }

  private:
    QString path_;
    bool kept_ = false;
};

void Execute(sqlite3* db, const char* sql, const QString& file) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail(file, QString::fromUtf8(sqlite3_errmsg(db)));
    }
}

void Check(const QString& file, const QString& named) {
    const TSqliteFile db = Open(file, SQLITE_OPEN_READONLY, named);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &raw, nullptr) != SQLITE_OK) {
        Fail(named, QString::fromUtf8(sqlite3_errmsg(db.get())));
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    QString verdict;
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        verdict += QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)));
    }
    if (verdict != u"ok") {
        Fail(named, verdict.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db.get())) : verdict);
    }
}

} // namespace

QString NewBackupPath(const QString& folder) {
    std::chrono::local_seconds made = ToLocalSeconds(QDateTime::currentDateTime());
    QString path;
    do {
        path = QDir(folder).filePath(QString::fromStdString(BackupName(made)));
        made += std::chrono::seconds(1);
    } while (QFileInfo::exists(path));
    return path;
}

bool BackUpRegister(const QString& source, const QString& target,
                    const std::function<void(double)>& progress, const std::atomic<bool>& stop) {
    TPartFile part(target + QStringLiteral(".part"));
    QFile::remove(part.Path());
    KeepFilePrivate(part.Path());
    {
        const TSqliteFile from = Open(source, SQLITE_OPEN_READONLY, target);
        const TSqliteFile to = Open(part.Path(), SQLITE_OPEN_READWRITE, target);
        // One read of the register from the first page to the last: a write another connection
        // makes meanwhile goes into the log, which this read does not see, and the copy is of
        // the register as it stood when the read began. Without it, every write would start the
        // copy over.
        sqlite3_busy_timeout(from.get(), 5000);
        Execute(from.get(), "BEGIN", target);
        Execute(from.get(), "SELECT count(*) FROM sqlite_schema", target);
        sqlite3_backup* raw = sqlite3_backup_init(to.get(), "main", from.get(), "main");
        if (raw == nullptr) {
            Fail(target, QString::fromUtf8(sqlite3_errmsg(to.get())));
        }
        std::unique_ptr<sqlite3_backup, int (*)(sqlite3_backup*)> backup(raw,
                                                                         sqlite3_backup_finish);
        for (;;) {
            if (stop) {
                return false;
            }
            const int status = sqlite3_backup_step(backup.get(), kPagesAStep);
            const int total = sqlite3_backup_pagecount(backup.get());
            if (progress && total > 0) {
                progress(1.0 - static_cast<double>(sqlite3_backup_remaining(backup.get())) / total);
            }
            if (status == SQLITE_DONE) {
                break;
            }
            if (status == SQLITE_BUSY || status == SQLITE_LOCKED) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            } else if (status != SQLITE_OK) {
                Fail(target, QString::fromUtf8(sqlite3_errstr(status)));
            }
        }
        if (sqlite3_backup_finish(backup.release()) != SQLITE_OK) {
            Fail(target, QString::fromUtf8(sqlite3_errmsg(to.get())));
        }
        Execute(from.get(), "COMMIT", target);
        // The copy keeps the register's write-ahead log mode, in which even a reader leaves files
        // beside it: a backup is one file, which the program puts back in that mode when it
        // opens it as its register.
        Execute(to.get(), "PRAGMA journal_mode=DELETE", target);
    }
    Check(part.Path(), target);
    QFile copy(part.Path());
    if (!copy.rename(target)) {
        Fail(target, copy.errorString());
    }
    part.Kept();
    return true;
}
