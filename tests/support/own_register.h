#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

// The register in a data folder of the object's own, made before the window opens it.
struct TOwnRegister {
    QTemporaryDir Data;
    QByteArray DataBefore = qgetenv("XDG_DATA_HOME");
    TOwnRegister() { qputenv("XDG_DATA_HOME", Data.path().toLocal8Bit()); }
    ~TOwnRegister() { qputenv("XDG_DATA_HOME", DataBefore); }
    TOwnRegister(const TOwnRegister&) = delete;
    TOwnRegister& operator=(const TOwnRegister&) = delete;
};
