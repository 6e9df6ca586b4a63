/*
 * Reads the whole resource into memory at construction; one that cannot be opened throws, so no
 * control exists without it.
 */
#include "picture_control.h"

#include "qt_conversions.h"
#include "texts/messages.h"

#include <QFile>

#include <stdexcept>

TPictureControl::TPictureControl(QWidget* parent, const QString& resource) : QLabel(parent) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(
            ToQString(Messages().StoredPictureMissing).arg(resource).toStdString());
    }
    bytes_ = file.readAll();
}
