/*
 * Tells whether the program behind an id is still running by trying to take that id's lock file.
 * The constructor creates the folder when needed and holds this program's own lock as long as the
 * object lives; Running probes the others without waiting.
 */
#include "journal_owners.h"

#include "platform/qt_conversions.h"
#include "register_store/connection/register_errors.h"
#include "texts/messages.h"

#include <QDir>
#include <QUuid>

TJournalOwners::TJournalOwners(const QString& journalPath)
    : folder_(journalPath + QStringLiteral(".owners")),
      own_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    // An existing folder is used as it is; the owner-only permissions apply just to one created
    // here.
    if (!QDir().exists(folder_) &&
        !QDir().mkdir(folder_,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        throw TRegisterError(
            ToQString(Messages().CannotWrite).arg(QDir::toNativeSeparators(folder_)).toStdString());
    }
    lock_ = std::make_unique<QLockFile>(LockPath(own_));
    // Zero turns off expiry by age, so a program running for days does not lose its lock.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        throw TRegisterError(ToQString(Messages().CannotWrite)
                                 .arg(QDir::toNativeSeparators(LockPath(own_)))
                                 .toStdString());
    }
}

bool TJournalOwners::Running(const QString& id) const {
    // Settled before a path is built, since an empty id would name the file ".lock".
    if (id.isEmpty()) {
        return false;
    }
    if (id == own_) {
        return true;
    }
    // Taken only from a program that no longer runs (or that ended and let it go); let go again
    // at once, which removes it.
    QLockFile other(LockPath(id));
    other.setStaleLockTime(0);
    // Failure for whatever reason falls through to true, the cautious answer.
    if (other.tryLock(0)) {
        other.unlock();
        return false;
    }
    return true;
}

QString TJournalOwners::LockPath(const QString& id) const {
    return folder_ + u'/' + id + QStringLiteral(".lock");
}
