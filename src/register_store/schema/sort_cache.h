#pragma once

#include <QSqlDatabase>

#include <optional>

// SQLite's cache of a connection made large for the object's life: an index made over a large
// table sorts in memory rather than in passes over temporary files. The connection's own size
// comes back after. Nothing on PostgreSQL.
class TSortCache {
  public:
    explicit TSortCache(const QSqlDatabase& db);
    ~TSortCache();
    TSortCache(const TSortCache&) = delete;
    TSortCache& operator=(const TSortCache&) = delete;

  private:
    QSqlDatabase db_;
    std::optional<qlonglong> kept_;
};
