#include "picture_control.h"

#include <QFile>

#include <stdexcept>

TPictureControl::TPictureControl(QWidget* parent, const QString& resource) : QLabel(parent) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("The stored picture " + resource.toStdString() + " is missing");
    }
    bytes_ = file.readAll();
}
