#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// The programs writing one journal, each known by an id of its own and holding a lock file named
// after it for as long as it runs: a record another program is still printing is that program's
// to finish, while one left by a program that ended (killed, a power cut) is the next start's to
// ask about. A program that ended leaves its lock file behind, and the system no longer holds it
// for that program.
class TJournalOwners {
  public:
    // Takes this program's lock in a folder beside the journal. Throws TRegisterError.
    explicit TJournalOwners(const QString& journalPath);
    TJournalOwners(const TJournalOwners&) = delete;
    TJournalOwners& operator=(const TJournalOwners&) = delete;

    const QString& Own() const { return own_; }
    // Whether the program of this id still runs; an empty id is a record of a version that kept
    // none, whose program is taken to have ended. A lock that cannot be told either way counts as
    // running: its record waits rather than being guessed about.
    bool Running(const QString& id) const;

  private:
    QString LockPath(const QString& id) const;

    QString folder_;
    QString own_;
    std::unique_ptr<QLockFile> lock_;
};
