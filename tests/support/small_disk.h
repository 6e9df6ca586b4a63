#pragma once

#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <string>

#include <sys/mount.h>

// A 1 MiB tmpfs mounted over a fresh folder for the life of the object: a disk that fills up
// part-way through the page file. Mounting needs root; Mounted() says whether it worked and
// Why() why not.
class TSmallDisk {
  public:
    TSmallDisk() {
        if (mount("notary-polis-test", dir_.path().toLocal8Bit().constData(), "tmpfs", 0,
                  "size=1m") == 0) {
            mounted_ = true;
        } else {
            why_ = std::strerror(errno);
        }
    }
    ~TSmallDisk() {
        if (mounted_) {
            umount(dir_.path().toLocal8Bit().constData());
        }
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    QString Path() const { return dir_.path(); }

  private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    std::string why_;
};
