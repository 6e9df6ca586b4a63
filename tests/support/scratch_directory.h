#pragma once

#include <QDir>
#include <QTemporaryDir>

// A fresh directory made current for the life of the object; the old one comes back after.
class TScratchDirectory {
  public:
    TScratchDirectory() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~TScratchDirectory() { QDir::setCurrent(previous_); }
    TScratchDirectory(const TScratchDirectory&) = delete;
    TScratchDirectory& operator=(const TScratchDirectory&) = delete;

    QString Path() const { return dir_.path(); }
    QString FilePath(const QString& name) const { return dir_.filePath(name); }
    QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::System); }

  private:
    QString previous_;
    QTemporaryDir dir_;
};
