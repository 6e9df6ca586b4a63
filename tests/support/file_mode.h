#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

// A file's or folder's permission bits as the system keeps them (the link's own for a link);
// -1 when it is not there.
inline int FileMode(const QString& path) {
    struct stat status {};
    if (lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return -1;
    }
    return static_cast<int>(status.st_mode & 07777);
}

// The process's umask set for the life of the object, as a desktop's session may set it.
class TUmask {
  public:
    explicit TUmask(mode_t mask) : previous_(umask(mask)) {}
    ~TUmask() { umask(previous_); }
    TUmask(const TUmask&) = delete;
    TUmask& operator=(const TUmask&) = delete;

  private:
    mode_t previous_;
};
