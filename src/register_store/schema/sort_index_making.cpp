#include "sort_index_making.h"

#include "register_store/connection/sql_statements.h"
#include "register_store/connection/store_thread.h"
#include "sort_indexes.h"

#include <sqlite3.h>

#include <atomic>

struct TSortIndexMaking::TShared {
    std::atomic<bool> Stopped = false;
    std::atomic<bool> Ended = false;
};

namespace {

// SQLite asks this every thousand steps of a statement: a statement still running when the
// making is stopped, or begun after, ends at once, its transaction rolled back.
int StopAsked(void* shared) {
    return static_cast<const std::atomic<bool>*>(shared)->load() ? 1 : 0;
}

// The question asked of the connection for as long as the object lives.
class TStopAsked {
  public:
    TStopAsked(sqlite3* db, std::atomic<bool>& stopped) : db_(db) {
        sqlite3_progress_handler(db_, 1000, StopAsked, &stopped);
    }
    ~TStopAsked() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }
    TStopAsked(const TStopAsked&) = delete;
    TStopAsked& operator=(const TStopAsked&) = delete;

  private:
    sqlite3* db_;
};

} // namespace

TSortIndexMaking::TSortIndexMaking(const TRegisterConnection& connection)
    : shared_(std::make_shared<TShared>()) {
    if (connection.Driver != u"QSQLITE") {
        shared_->Ended = true;
        return;
    }
    thread_ = std::make_unique<TStoreThread>(connection);
    thread_->PostOpening([shared = shared_](const TStoreThread::TOpen& open) {
        try {
            const QSqlDatabase db = open().Database();
            const TStopAsked stop(SqliteHandle(db), shared->Stopped);
            while (!shared->Stopped && MakeNextSortIndex(db)) {
            }
        } catch (const TRegisterError&) {
            // Stopped, or the register's writing held by another program past the wait: the
            // indexes only make sorting quicker, and the next start goes on with them.
        }
        shared->Ended = true;
    });
}

TSortIndexMaking::~TSortIndexMaking() {
    shared_->Stopped = true;
    thread_.reset();
}

bool TSortIndexMaking::Ended() const {
    return shared_->Ended;
}
