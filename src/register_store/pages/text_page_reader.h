#pragma once

#include "register/register_view.h"
#include "register/text_rows.h"
#include "register_store/connection/policy_row.h"
#include "register_store/connection/register_store.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>

struct sqlite3;
struct pg_conn;

// A read given up because it was asked to stop: not a failure of the register's, which a call
// made again would mend.
class TReadStopped : public std::runtime_error {
  public:
    TReadStopped() : std::runtime_error("stopped") {}
};

// Pages of the records a query selects, in the same order and by the same statements as the
// register window's, each value as the database's own client library gives it: for reading the
// whole register (the export), where Qt SQL would make a QVariant and a QString of every value
// of a million records. Values are bound as Qt SQL binds them, never written into the statement.
class TTextPageReader {
  public:
    // SQLite: a read-only connection of the reader's own to the register's file. PostgreSQL: the
    // store's connection, which Qt SQL opened with ISO dates and UTF-8 texts. Once `stop` is set
    // (from any thread), a page the server is still reading is cancelled there and Read throws
    // TReadStopped within kStopWithin, the connection closed when the server has not let go by
    // then.
    explicit TTextPageReader(TRegisterStore& store, const std::atomic<bool>* stop = nullptr);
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

    // How long a read stopped meanwhile waits for the server to let go of its statement.
    static constexpr std::chrono::milliseconds kStopWithin{1500};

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

    // Waits until the result of what was sent has come; once `stop_` is set, cancels it on the
    // server and throws TReadStopped.
    void AwaitResult(pg_conn* connection);

    TRegisterStore& store_;
    const std::atomic<bool>* stop_;
    sqlite3* sqlite_ = nullptr;
    std::unique_ptr<TAhead> ahead_;
};
