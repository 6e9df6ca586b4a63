#pragma once

// The register's settings file (register.conf) holding a text of the test's own for the life of
// the object, written as an administrator would write it; what was there before comes back after.
#include "register_store/connection/register_store.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

class TRegisterConf {
  public:
    explicit TRegisterConf(const QByteArray& text) : path_(RegisterSettings().fileName()) {
        QFile file(path_);
        existed_ = file.open(QIODevice::ReadOnly);
        if (existed_) {
            before_ = file.readAll();
            file.close();
        }
        Write(text);
    }
    ~TRegisterConf() {
        if (existed_) {
            Write(before_);
        } else {
            QFile::remove(path_);
        }
    }
    TRegisterConf(const TRegisterConf&) = delete;
    TRegisterConf& operator=(const TRegisterConf&) = delete;

    const QString& Path() const { return path_; }

  private:
    void Write(const QByteArray& text) const {
        QFile file(path_);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path_.toStdString();
        file.write(text);
    }

    QString path_;
    bool existed_ = false;
    QByteArray before_;
};
