#include "text_page_reader.h"

#include "platform/qt_conversions.h"
#include "reconnecting.h"
#include "register_pages.h"
#include "sql_statements.h"

#include <QSqlDriver>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {

constexpr int kKeyColumn = kPolicyColumnCount;

[[noreturn]] void FailWith(const char* reason) {
    throw TRegisterError(reason);
}

// The page's end: the last row's id and the value sorted by, as `value` gives it.
template <typename Value>
std::optional<TPageKey> NextAfter(const TTextRows& rows, std::size_t limit, const Value& value) {
    if (limit == 0 || rows.Size() < limit) {
        return std::nullopt;
    }
    const std::size_t last = rows.Size() - 1;
    std::int64_t id = 0;
    for (const char16_t c : rows.Value(last, 0)) {
        id = id * 10 + (c - u'0');
    }
    return TPageKey{value(rows.Value(last, kKeyColumn)), id};
}

QVariant Text(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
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

TTextPageReader::TTextPageReader(TRegisterStore& store) : store_(store) {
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

TTextPageReader::~TTextPageReader() {
    sqlite3_close(sqlite_);
}

std::optional<TPageKey> TTextPageReader::Read(const TRegisterQuery& query,
                                              const std::optional<TPageKey>& after,
                                              std::size_t limit, TTextRows& into) {
    into.Clear();
    return Reconnecting(store_.Database(), [&] {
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
    // The type of the last row's value sorted by: the next page compares with it as it is.
    bool keyIsText = false;
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(prepared)) == SQLITE_ROW) {
        for (int column = 0; column < static_cast<int>(kColumns); ++column) {
            // Texts as the register keeps them, in UTF-16: no conversion on the way.
            const auto* units =
                static_cast<const char16_t*>(sqlite3_column_text16(prepared, column));
            const auto size =
                static_cast<std::size_t>(sqlite3_column_bytes16(prepared, column)) / 2;
            into.Append(units ? std::u16string_view(units, size) : std::u16string_view());
        }
        keyIsText = sqlite3_column_type(prepared, kKeyColumn) == SQLITE_TEXT;
    }
    if (stepped != SQLITE_DONE) {
        FailWith(sqlite3_errmsg(sqlite_));
    }
    return NextAfter(into, limit, [keyIsText](std::u16string_view key) {
        const QVariant text = Text(key);
        return keyIsText ? text : QVariant(text.toLongLong());
    });
}

std::optional<TPageKey> TTextPageReader::ReadPostgres(const TRegisterQuery& query,
                                                      const std::optional<TPageKey>& after,
                                                      std::size_t limit, TTextRows& into) {
    QSqlDatabase db = store_.Database();
    const QVariant handle = db.driver()->handle();
    // Named by libpq's typedef or by the struct it stands for.
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0) {
        FailWith("Qt's PostgreSQL driver gave no connection of libpq's");
    }
    PGconn* connection = *static_cast<PGconn* const*>(handle.constData());
    const TPageStatement page = PageStatement(db, query, after, limit);
    // Every value as its text, the type the statement gives its place.
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    texts.reserve(static_cast<std::size_t>(page.Values.size()));
    for (const QVariant& value : page.Values) {
        texts.push_back(value.toString().toUtf8());
        values.push_back(value.isNull() ? nullptr : texts.back().constData());
    }
    const std::unique_ptr<PGresult, TClear> result(
        PQexecParams(connection, NumberedParameters(page.Sql).constData(),
                     static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
        const std::string reason = PQerrorMessage(connection);
        if (PQstatus(connection) != CONNECTION_OK) {
            // Closed, so that the call is made again on a new connection.
            db.close();
        }
        FailWith(reason.c_str());
    }
    const int rows = PQntuples(result.get());
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < static_cast<int>(kColumns); ++column) {
            into.AppendUtf8(
                std::string_view(PQgetvalue(result.get(), row, column),
                                 static_cast<std::size_t>(PQgetlength(result.get(), row, column))));
        }
    }
    // The server gives the compared value its column's type.
    return NextAfter(into, limit, [](std::u16string_view key) { return Text(key); });
}
