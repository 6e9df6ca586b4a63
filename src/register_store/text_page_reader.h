#pragma once

#include "policy_row.h"
#include "register/register_view.h"
#include "register/text_rows.h"
#include "register_store.h"

#include <cstddef>
#include <memory>
#include <optional>

struct sqlite3;
struct pg_conn;

// Pages of the records a query selects, in the same order and by the same statements as the
// register window's, each value as the database's own client library gives it: for reading the
// whole register (the export), where Qt SQL would make a QVariant and a QString of every value
// of a million records. Values are bound as Qt SQL binds them, never written into the statement.
class TTextPageReader {
  public:
    // SQLite: a read-only connection of the reader's own to the register's file. PostgreSQL: the
    // store's connection, which Qt SQL opened with ISO dates and UTF-8 texts.
    explicit TTextPageReader(TRegisterStore& store);
    ~TTextPageReader();
    TTextPageReader(const TTextPageReader&) = delete;
    TTextPageReader& operator=(const TTextPageReader&) = delete;

    // Up to `limit` records after `after` into `into` (emptied first; its columns those of
    // kPolicyColumns and the value sorted by), and where the next page begins when there may be
    // more. Throws TRegisterError with the database's reason.
    std::optional<TPageKey> Read(const TRegisterQuery& query, const std::optional<TPageKey>& after,
                                 std::size_t limit, TTextRows& into);

    // The columns of the rows Read gives.
    static constexpr std::size_t kColumns = kPolicyColumnCount + 1;

  private:
    std::optional<TPageKey> ReadSqlite(const TRegisterQuery& query,
                                       const std::optional<TPageKey>& after, std::size_t limit,
                                       TTextRows& into);
    std::optional<TPageKey> ReadPostgres(const TRegisterQuery& query,
                                         const std::optional<TPageKey>& after, std::size_t limit,
                                         TTextRows& into);

    // PostgreSQL: the next page is asked for as soon as a page has come, on the same connection.
    struct TAhead;
    // Whether the page asked for ahead is still coming on this connection.
    bool AheadOn(pg_conn* connection) const;
    // The page asked for ahead let go, unread.
    void DropAhead();

    TRegisterStore& store_;
    sqlite3* sqlite_ = nullptr;
    std::unique_ptr<TAhead> ahead_;
};
