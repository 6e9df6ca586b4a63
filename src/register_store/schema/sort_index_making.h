#pragma once

#include "register_store/connection/register_store.h"

#include <memory>

class TStoreThread;

// Makes the sort indexes a large SQLite register was brought up to date without, one after
// another on a connection and a thread of their own, while the program is used: each holds
// the register's writing for a few seconds, which other writers wait out. Nothing on PostgreSQL.
class TSortIndexMaking {
  public:
    explicit TSortIndexMaking(const TRegisterConnection& connection);
    // Stops the index being made, which then leaves nothing of itself: the next start makes it.
    ~TSortIndexMaking();
    TSortIndexMaking(const TSortIndexMaking&) = delete;
    TSortIndexMaking& operator=(const TSortIndexMaking&) = delete;

    // Whether every index is made (or the register could not be reached to make them, which
    // the next start tries again).
    bool Ended() const;

  private:
    struct TShared;
    std::shared_ptr<TShared> shared_;
    std::unique_ptr<TStoreThread> thread_;
};
