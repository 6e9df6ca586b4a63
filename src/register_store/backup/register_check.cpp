#include "register_check.h"

#include "platform/private_files.h"
#include "platform/qt_conversions.h"
#include "register_backup.h"
#include "register_store/connection/register_connection.h"
#include "register_store/connection/register_errors.h"
#include "texts/messages.h"
#include "texts/recovery_texts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace {

const QString kOpenedKey = QStringLiteral("RegisterFile");

struct TCloseSqlite {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// What SQLite says of a check of the file: its status, and the check's own lines.
struct TVerdict {
    int Status = SQLITE_OK;
    QString Lines;
    bool HasRegister = false;
};

// The register is opened as the program opens it, but never made: a write-ahead log a program
// that ended left is read with it. A backup, one file, is only read.
TVerdict Verdict(const QString& file, const char* check, int flags) {
    sqlite3* raw = nullptr;
    TVerdict verdict;
    verdict.Status = sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, flags, nullptr);
    const std::unique_ptr<sqlite3, TCloseSqlite> db(raw);
    if (verdict.Status != SQLITE_OK) {
        verdict.Lines = QString::fromUtf8(sqlite3_errstr(verdict.Status));
        return verdict;
    }
    sqlite3_busy_timeout(db.get(), 2000);
    for (const char* sql :
         {check, "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND name = 'policies'"}) {
        sqlite3_stmt* statement = nullptr;
        verdict.Status = sqlite3_prepare_v2(db.get(), sql, -1, &statement, nullptr);
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(statement,
                                                                          sqlite3_finalize);
        if (verdict.Status != SQLITE_OK) {
            verdict.Status = sqlite3_extended_errcode(db.get()) & 0xff;
            verdict.Lines = QString::fromUtf8(sqlite3_errmsg(db.get()));
            return verdict;
        }
        QString lines;
        while ((verdict.Status = sqlite3_step(statement)) == SQLITE_ROW) {
            lines +=
                (lines.isEmpty() ? QString() : QStringLiteral("; ")) +
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        if (verdict.Status != SQLITE_DONE) {
            verdict.Status &= 0xff;
            verdict.Lines = QString::fromUtf8(sqlite3_errmsg(db.get()));
            return verdict;
        }
        verdict.Status = SQLITE_OK;
        if (sql == check) {
            verdict.Lines = lines;
        } else {
            verdict.HasRegister = lines == u"1";
        }
    }
    return verdict;
}

} // namespace

TRegisterFileFound InspectRegisterFile(const QString& file, bool hadOne) {
    const TRecoveryTexts& texts = RecoveryTexts(MessageLanguage());
    const QString shown = QDir::toNativeSeparators(file);
    using TKind = TRegisterFileFound::TKind;
    const QFileInfo info(file);
    if (!info.exists()) {
        return hadOne ? TRegisterFileFound{TKind::Missing, ToQString(texts.Missing).arg(shown)}
                      : TRegisterFileFound{};
    }
    // SQLite takes an empty file for an empty database; a register the workstation had is never
    // one.
    if (info.size() == 0) {
        return hadOne ? TRegisterFileFound{TKind::Damaged, ToQString(texts.Empty).arg(shown)}
                      : TRegisterFileFound{};
    }
    if (QFile read(file); !read.open(QIODevice::ReadOnly)) {
        return {TKind::Damaged, ToQString(texts.Unreadable).arg(shown, read.errorString())};
    }
    const TVerdict verdict = Verdict(file, "PRAGMA quick_check", SQLITE_OPEN_READWRITE);
    switch (verdict.Status) {
    case SQLITE_OK:
        if (verdict.Lines != u"ok") {
            return {TKind::Damaged, ToQString(texts.Damaged).arg(shown, verdict.Lines)};
        }
        if (!verdict.HasRegister && hadOne) {
            return {TKind::Damaged, ToQString(texts.NotARegister).arg(shown)};
        }
        return {};
    case SQLITE_NOTADB:
        return {TKind::Damaged, ToQString(texts.NotADatabase).arg(shown)};
    case SQLITE_CORRUPT:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return {TKind::Damaged, ToQString(texts.Damaged).arg(shown, verdict.Lines)};
    default:
        // Busy, locked, out of memory: nothing said of the file itself.
        return {};
    }
}

bool HadRegister(const QString& file, const QString& backupFolder) {
    return RegisterSettings().value(kOpenedKey).toString() == file ||
           !BackupsIn(backupFolder).empty();
}

void NoteRegisterOpened(const QString& file) {
    QSettings settings = RegisterSettings();
    if (settings.value(kOpenedKey).toString() != file) {
        settings.setValue(kOpenedKey, file);
    }
}

std::optional<QString> SetRegisterAside(const QString& file) {
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString aside = file + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n) {
        aside = file + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    }
    std::optional<QString> moved;
    // The companions first: a file moved without its log would be opened with none.
    for (const QString& suffix :
         {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal"), QString()}) {
        QFile companion(file + suffix);
        if (!companion.exists()) {
            continue;
        }
        if (!companion.rename(aside + suffix)) {
            throw TRegisterError(
                ToQString(RecoveryTexts(MessageLanguage()).Unreadable)
                    .arg(QDir::toNativeSeparators(file + suffix), companion.errorString())
                    .toStdString());
        }
        if (suffix.isEmpty() || !moved) {
            moved = aside + suffix;
        }
    }
    return moved;
}

std::optional<TBackupFile> NewestSoundBackup(const QString& folder) {
    std::vector<TBackupFile> backups = BackupsIn(folder);
    std::sort(backups.begin(), backups.end(),
              [](const TBackupFile& a, const TBackupFile& b) { return a.Made > b.Made; });
    for (const TBackupFile& backup : backups) {
        const TVerdict verdict =
            Verdict(backup.Path, "PRAGMA integrity_check", SQLITE_OPEN_READONLY);
        if (verdict.Status == SQLITE_OK && verdict.Lines == u"ok" && verdict.HasRegister) {
            return backup;
        }
    }
    return std::nullopt;
}

void RestoreRegister(const TBackupFile& backup, const QString& file) {
    try {
        KeepFolderPrivate(QFileInfo(file).absolutePath());
        const std::atomic<bool> go{false};
        BackUpRegister(backup.Path, file, {}, go);
    } catch (const TRegisterError& e) {
        throw TRegisterError(
            ToQString(RecoveryTexts(MessageLanguage()).RestoreFailed)
                .arg(QDir::toNativeSeparators(backup.Path), QString::fromUtf8(e.what()))
                .toStdString());
    }
}
