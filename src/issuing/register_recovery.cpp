#include "register_recovery.h"

#include "platform/desktop.h"
#include "platform/qt_conversions.h"
#include "register_store/backup/register_check.h"
#include "register_store/connection/register_connection.h"
#include "register_store/journal/register_journal.h"
#include "texts/messages.h"
#include "texts/recovery_texts.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

QString MadeAt(const TBackupFile& backup) {
    const auto made = backup.Made.time_since_epoch();
    const QDateTime local = QDateTime::fromSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::seconds>(made).count(), Qt::UTC);
    // The name's local time, shown as it was written.
    return local.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

} // namespace

TRegisterRecovery RecoverRegisterAtStart(TDesktop& desktop, QWidget* window,
                                         TRegisterConnection& connection,
                                         const QString& backupFolder) {
    const QString file = connection.Database;
    const TRegisterFileFound found = InspectRegisterFile(file, HadRegister(file, backupFolder));
    if (found.Kind == TRegisterFileFound::TKind::Sound) {
        if (QFileInfo::exists(file)) {
            NoteRegisterOpened(file);
        }
        return TRegisterRecovery::None;
    }
    // Until the operator has said, and whatever fails below, nothing is made in its place.
    connection.MustExist = true;
    const TRecoveryTexts& texts = RecoveryTexts(MessageLanguage());
    QString told = found.Finding;
    if (const std::optional<QString> aside = SetRegisterAside(file)) {
        told += u'\n' + ToQString(texts.SetAside).arg(QDir::toNativeSeparators(*aside));
    }
    const std::optional<TBackupFile> backup = NewestSoundBackup(backupFolder);
    const QString offer = backup ? ToQString(texts.OfferBackup).arg(MadeAt(*backup))
                                 : ToQString(texts.OfferNew).arg(TRegisterJournal::KeepDays());
    if (!desktop.Ask(window, told + QStringLiteral("\n\n") + offer)) {
        return TRegisterRecovery::LeftClosed;
    }
    // Another program of this account may have restored it while the question was open.
    if (QFileInfo::exists(file) &&
        InspectRegisterFile(file, true).Kind == TRegisterFileFound::TKind::Sound) {
        connection.MustExist = false;
        return TRegisterRecovery::None;
    }
    if (backup) {
        RestoreRegister(*backup, file);
    }
    connection.MustExist = false;
    return TRegisterRecovery::Restored;
}
