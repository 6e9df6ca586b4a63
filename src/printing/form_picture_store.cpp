/*
 * Keeps one picture as raw bytes in a file whose path is fixed at construction; the bytes are not
 * checked to be a PNG.
 */
#include "form_picture_store.h"

#include "platform/private_files.h"
#include "platform/qt_conversions.h"
#include "texts/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include <stdexcept>

namespace {

// The folder QSettings keeps the alignments in, wherever the platform puts it.
QString BesideTheSettings() {
    // Built just to learn its file name. The format is IniFormat on every platform, since a native
    // one may name a registry key, which has no folder.
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                             QStringLiteral("notary-polis"), QStringLiteral("printer-alignment"));
    return QFileInfo(settings.fileName()).dir().filePath(QStringLiteral("form-picture.png"));
}

} // namespace

TFormPictureFile::TFormPictureFile() : path_(BesideTheSettings()) {}

TFormPictureFile::TFormPictureFile(const QString& path) : path_(path) {}

QByteArray TFormPictureFile::Load() {
    QFile file(path_);
    // A file that exists but cannot be opened looks the same as none: both give empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A whole new file or the old one as it was.
void TFormPictureFile::Save(const QByteArray& png) {
    KeepFolderPrivate(QFileInfo(path_).path());
    QSaveFile file(path_);
    // The permissions are narrowed before the first byte is written. If any step fails, commit
    // does not take place and QSaveFile discards its temporary file.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(png) != png.size() || !file.commit()) {
        throw std::runtime_error(ToQString(FormatText(messages::CannotCreateFile,
                                                      {ToU16(path_), ToU16(file.errorString())}))
                                     .toStdString());
    }
}
