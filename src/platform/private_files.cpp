#include "private_files.h"

#include "platform/qt_conversions.h"
#include "texts/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include <stdexcept>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifndef Q_OS_WIN
// Opens `path` itself, never through a link, and gives it `mode` when it is ours and not so
// already. `flags` adds O_CREAT for a file to make, O_DIRECTORY for a folder.
void Restrict(const QString& path, int flags, mode_t mode) {
    const QByteArray name = QFile::encodeName(path);
    const int fd =
        open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | flags, mode);
    if (fd < 0) {
        return;
    }
    struct stat status {};
    if (fstat(fd, &status) == 0 && status.st_uid == geteuid() && (status.st_mode & 07777) != mode) {
        fchmod(fd, mode);
    }
    close(fd);
}
#endif

} // namespace

void KeepFolderPrivate(const QString& folder) {
    QDir().mkpath(folder);
#ifndef Q_OS_WIN
    Restrict(folder, O_DIRECTORY, 0700);
    for (const QFileInfo& file :
         QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (file.isFile()) {
            Restrict(file.filePath(), 0, 0600);
        }
    }
#endif
}

void KeepFilePrivate(const QString& path) {
#ifndef Q_OS_WIN
    Restrict(path, O_CREAT, 0600);
#else
    (void)path;
#endif
}

void KeepSettingsPrivate(const QSettings& settings) {
#ifndef Q_OS_WIN
    KeepFolderPrivate(QFileInfo(settings.fileName()).absolutePath());
    KeepFilePrivate(settings.fileName());
#else
    (void)settings;
#endif
}

void OpenPrivately(QSaveFile& file) {
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error(ToQString(messages::CannotCreateFile)
                                     .arg(file.fileName(), file.errorString())
                                     .toStdString());
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void CommitWhole(QSaveFile& file) {
    if (!file.commit()) {
        throw std::runtime_error(ToQString(messages::ErrorWritingFile)
                                     .arg(file.fileName(), file.errorString())
                                     .toStdString());
    }
}
