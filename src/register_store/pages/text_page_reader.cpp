#include "text_page_reader.h"

#include "register_pages.h"
#include "register_store/connection/reconnecting.h"
#include "register_store/connection/sql_statements.h"

#include <QSqlDriver>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <array>
#include <memory>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

namespace {

constexpr int kKeyColumn = kPolicyColumnCount;

[[noreturn]] void FailWith(const char* reason) {
    throw TRegisterError(reason);
}

// The page's end when it is full: the last row's id and the value sorted by, compared as the
// type it has.
std::optional<TPageKey> NextAfter(const TTextRows& rows, std::size_t limit, bool keyIsText) {
    if (limit == 0 || rows.Size() < limit) {
        return std::nullopt;
    }
    const auto text = [&rows](std::size_t column) {
        const std::u16string_view value = rows.Value(rows.Size() - 1, column);
        return QString(reinterpret_cast<const QChar*>(value.data()),
                       static_cast<qsizetype>(value.size()));
    };
    const QString key = text(kKeyColumn);
    return TPageKey{keyIsText ? QVariant(key) : QVariant(key.toLongLong()), text(0).toLongLong()};
}

// SQLite's statement, finalised however the reading ends.
struct TFinalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using TSqliteStatement = std::unique_ptr<sqlite3_stmt, TFinalize>;

// PostgreSQL numbers its parameters: "$1", "$2"… where Qt SQL's statements have "?". The
// statements are the program's own, with no "?" in a literal.
QByteArray NumberedParameters(const QString& sql) {
    QString numbered;
    int n = 0;
    for (const QChar c : sql) {
        if (c == u'?') {
            numbered += u'$' + QString::number(++n);
        } else {
            numbered += c;
        }
    }
    return numbered.toUtf8();
}

// A result of libpq's, cleared however the reading ends.
struct TClear {
    void operator()(PGresult* result) const { PQclear(result); }
};

} // namespace

TTextPageReader::TTextPageReader(TRegisterStore& store, const std::atomic<bool>* stop)
    : store_(store), stop_(stop) {
    if (IsPostgres(store_.Database())) {
        return;
    }
    // Read-only and apart from the store's connection: nothing the export does can write, and a
    // write-ahead log lets the register's writers go on meanwhile. Only the thread that calls
    // the store uses it, so SQLite need not lock it at every call.
    const QByteArray path = store_.Connection().Database.toUtf8();
    if (sqlite3_open_v2(path.constData(), &sqlite_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string reason = sqlite_ ? sqlite3_errmsg(sqlite_) : "out of memory";
        sqlite3_close(sqlite_);
        throw TRegisterError(reason);
    }
    sqlite3_busy_timeout(sqlite_, 5000);
}

std::optional<TPageKey> TTextPageReader::Read(const TRegisterQuery& query,
                                              const std::optional<TPageKey>& after,
                                              std::size_t limit, TTextRows& into) {
    return Reconnecting(store_.Database(), [&] {
        // Emptied at each try: a try that failed may have read some of the page.
        into.Clear();
        return sqlite_ ? ReadSqlite(query, after, limit, into)
                       : ReadPostgres(query, after, limit, into);
    });
}

std::optional<TPageKey> TTextPageReader::ReadSqlite(const TRegisterQuery& query,
                                                    const std::optional<TPageKey>& after,
                                                    std::size_t limit, TTextRows& into) {
    const TPageStatement page = PageStatement(store_.Database(), query, after, limit);
    const QByteArray sql = page.Sql.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(sqlite_, sql.constData(), static_cast<int>(sql.size()), &prepared,
                           nullptr) != SQLITE_OK) {
        FailWith(sqlite3_errmsg(sqlite_));
    }
    const TSqliteStatement statement(prepared);
    for (int i = 0; i < page.Values.size(); ++i) {
        const QVariant& value = page.Values[i];
        int bound = SQLITE_OK;
        if (value.isNull()) {
            bound = sqlite3_bind_null(prepared, i + 1);
        } else if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString();
            bound = sqlite3_bind_text16(prepared, i + 1, text.utf16(),
                                        static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
        } else {
            bound = sqlite3_bind_int64(prepared, i + 1, value.toLongLong());
        }
        if (bound != SQLITE_OK) {
            FailWith(sqlite3_errmsg(sqlite_));
        }
    }
    // The type of the last row's value sorted by: the next page compares with it as it is, and
    // SQLite puts every number before every text.
    bool keyIsText = false;
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(prepared)) == SQLITE_ROW) {
        // Asked before the value is read as a text, which may change its type.
        keyIsText = sqlite3_column_type(prepared, kKeyColumn) == SQLITE_TEXT;
        for (int column = 0; column < static_cast<int>(kColumns); ++column) {
            // Texts as the register keeps them, in UTF-16: no conversion on the way.
            const auto* units =
                static_cast<const char16_t*>(sqlite3_column_text16(prepared, column));
            if (!units && sqlite3_errcode(sqlite_) == SQLITE_NOMEM) {
                FailWith(sqlite3_errmsg(sqlite_));
            }
            const auto size =
                static_cast<std::size_t>(sqlite3_column_bytes16(prepared, column)) / 2;
            into.Append(units ? std::u16string_view(units, size) : std::u16string_view());
        }
    }
    if (stepped != SQLITE_DONE) {
        FailWith(sqlite3_errmsg(sqlite_));
    }
    return NextAfter(into, limit, keyIsText);
}

namespace {

// Every value as its text, nothing for a NULL: the statement gives each place its type.
struct TPostgresStatement {
    QByteArray Sql;
    std::vector<std::optional<QByteArray>> Values;
    bool operator==(const TPostgresStatement&) const = default;
};

TPostgresStatement ForPostgres(const TPageStatement& page) {
    TPostgresStatement statement{NumberedParameters(page.Sql), {}};
    for (const QVariant& value : page.Values) {
        statement.Values.push_back(value.isNull() ? std::nullopt
                                                  : std::optional(value.toString().toUtf8()));
    }
    return statement;
}

bool Send(PGconn* connection, const TPostgresStatement& statement) {
    std::vector<const char*> values;
    for (const std::optional<QByteArray>& value : statement.Values) {
        values.push_back(value ? value->constData() : nullptr);
    }
    return PQsendQueryParams(connection, statement.Sql.constData(), static_cast<int>(values.size()),
                             nullptr, values.data(), nullptr, nullptr, 0) == 1;
}

using TResult = std::unique_ptr<PGresult, TClear>;

// The result of what was sent, and every other result of it taken, which leaves the connection
// free for the next statement.
TResult Receive(PGconn* connection) {
    TResult first(PQgetResult(connection));
    while (PGresult* more = PQgetResult(connection)) {
        PQclear(more);
    }
    return first;
}

// The connection of libpq's that Qt's driver holds; none when it gives none.
PGconn* ConnectionOf(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    // Named by libpq's typedef or by the struct it stands for.
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0) {
        return nullptr;
    }
    return *static_cast<PGconn* const*>(handle.constData());
}

// Waits up to `wait` for the connection's socket to have something to read.
void AwaitSocket(PGconn* connection, std::chrono::milliseconds wait) {
#ifdef _WIN32
    WSAPOLLFD socket{PQsocket(connection), POLLRDNORM, 0};
    WSAPoll(&socket, 1, static_cast<int>(wait.count()));
#else
    pollfd socket{PQsocket(connection), POLLIN, 0};
    poll(&socket, 1, static_cast<int>(wait.count()));
#endif
}

// Asks the server to cancel what the connection runs. The cancel opens a connection of its own
// and waits as long as connecting does: it runs on a thread of its own, which owns what it needs
// and is not waited for.
void CancelOnServer(PGconn* connection) {
    PGcancel* cancel = PQgetCancel(connection);
    if (cancel == nullptr) {
        return;
    }
    std::thread([cancel] {
        std::array<char, 256> reason{};
        PQcancel(cancel, reason.data(), static_cast<int>(reason.size()));
        PQfreeCancel(cancel);
    }).detach();
}

std::string_view TextAt(const PGresult* result, int row, int column) {
    return std::string_view(PQgetvalue(result, row, column),
                            static_cast<std::size_t>(PQgetlength(result, row, column)));
}

} // namespace

struct TTextPageReader::TAhead {
    PGconn* Connection;
    TPostgresStatement Statement;
};

TTextPageReader::~TTextPageReader() {
    DropAhead();
    sqlite3_close(sqlite_);
}

bool TTextPageReader::AheadOn(PGconn* connection) const {
    // Anything Qt SQL runs on the connection takes, and drops, the result not read; and nothing
    // of Qt's is left running on it between two pages of an export.
    return ahead_ && ahead_->Connection == connection &&
           PQtransactionStatus(connection) == PQTRANS_ACTIVE;
}

void TTextPageReader::AwaitResult(PGconn* connection) {
    using namespace std::chrono;
    // How often `stop_` is looked at; a page that comes ends the wait at once.
    constexpr milliseconds kLook{50};
    std::optional<steady_clock::time_point> stoppedAt;
    while (PQconsumeInput(connection) == 1 && PQisBusy(connection) == 1) {
        if (stop_ != nullptr && *stop_ && !stoppedAt) {
            stoppedAt = steady_clock::now();
            CancelOnServer(connection);
        }
        if (stoppedAt && steady_clock::now() - *stoppedAt > kStopWithin) {
            // A server that has not let go by now (or a cancel that never reached it) is left:
            // it ends the statement when it finds the connection gone.
            ahead_.reset();
            QSqlDatabase db = store_.Database();
            db.close();
            throw TReadStopped();
        }
        AwaitSocket(connection, kLook);
    }
    if (stoppedAt) {
        // The statement ended, cancelled or not: its result is not wanted.
        Receive(connection);
        throw TReadStopped();
    }
}

void TTextPageReader::DropAhead() {
    if (!ahead_) {
        return;
    }
    QSqlDatabase db = store_.Database();
    // Let go once it has come: a page's wait, or the connection's keepalives on a network gone
    // quiet; a reader told to stop cancels it, as it would a page it waits for.
    if (PGconn* connection = db.isOpen() ? ConnectionOf(db) : nullptr; AheadOn(connection)) {
        try {
            AwaitResult(connection);
            Receive(connection);
        } catch (const TReadStopped&) {
        }
    }
    ahead_.reset();
}

std::optional<TPageKey> TTextPageReader::ReadPostgres(const TRegisterQuery& query,
                                                      const std::optional<TPageKey>& after,
                                                      std::size_t limit, TTextRows& into) {
    QSqlDatabase db = store_.Database();
    PGconn* connection = ConnectionOf(db);
    if (!connection) {
        FailWith("Qt's PostgreSQL driver gave no connection of libpq's");
    }
    const TPostgresStatement statement = ForPostgres(PageStatement(db, query, after, limit));
    TResult result;
    if (AheadOn(connection) && ahead_->Statement == statement) {
        ahead_.reset();
        AwaitResult(connection);
        result = Receive(connection);
    } else {
        DropAhead();
        if (Send(connection, statement)) {
            AwaitResult(connection);
            result = Receive(connection);
        }
    }
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
        const std::string reason = PQerrorMessage(connection);
        if (PQstatus(connection) != CONNECTION_OK) {
            // Closed, so that the call is made again on a new connection.
            ahead_.reset();
            db.close();
        }
        FailWith(reason.c_str());
    }
    const int rows = PQntuples(result.get());
    std::optional<TPageKey> next;
    if (limit > 0 && static_cast<std::size_t>(rows) == limit) {
        // The server gives the compared value its column's type.
        next = TPageKey{QString::fromUtf8(TextAt(result.get(), rows - 1, kKeyColumn)),
                        QByteArrayView(TextAt(result.get(), rows - 1, 0)).toLongLong()};
        // The next page asked for now: the server reads and sends it while this one is made into
        // texts. Were it not sent, the next call sends it again and says why it cannot.
        TPostgresStatement following = ForPostgres(PageStatement(db, query, next, limit));
        if (Send(connection, following)) {
            ahead_ = std::make_unique<TAhead>(TAhead{connection, std::move(following)});
        }
    }
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < static_cast<int>(kColumns); ++column) {
            into.AppendUtf8(TextAt(result.get(), row, column));
        }
        // What the server sent of the next page taken in as it comes, so that it does not wait
        // for room to send the rest.
        if (ahead_ && row % 256 == 255) {
            PQconsumeInput(connection);
        }
    }
    return next;
}
