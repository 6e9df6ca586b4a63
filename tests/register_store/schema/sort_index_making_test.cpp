// The sort indexes an upgrade of a large register leaves to be made while the program is used:
// the register sorts alike before and after, and a making stopped part-way leaves whole indexes.
#include "register_store/pages/register_pages.h"
#include "register_store/schema/sort_index_making.h"
#include "register_store/schema/sort_indexes.h"
#include "register_store/store_fixture.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>

namespace {

class SortIndexMaking : public TBothRegisters {};

// A first-version register larger than those whose sort indexes are made as it opens.
void MakeLargeVersionOne(const TRegisterConnection& connection, bool postgres) {
    const TDirectConnection db(connection);
    MakeVersionOne(db, postgres);
    QSqlQuery q(db.Db());
    ASSERT_TRUE(q.prepare(QStringLiteral(
        "WITH RECURSIVE n (x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
        "INSERT INTO policies (printed_at, operator, workstation, printer, language, "
        "base_amount, tariff, territory, term, start_date, end_date, issue_date, notary_name, "
        "notary_requisites, sum_display, premium_display, insurer_name, insurer_address) "
        "SELECT '2025-01-01T00:00:00Z', 'operator ' || CAST(x % 7 AS TEXT), 'office', 'HP', 0, "
        "CAST(223000 + x % 13 AS TEXT), '1', 0, 0, '2025-01-02', '2026-01-01', '2025-01-01', "
        "'Нотариус ' || CAST(x * 7919 % 1000 AS TEXT), 'МФО', '223 000 000', "
        "CAST(x % 5 AS TEXT) || ' 000', 'Insurer', 'Address' FROM n")))
        << q.lastError().text().toStdString();
    q.addBindValue(kSortIndexesMadeAtOnceUpTo + 100);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

// Counted while the indexes are being made: a look that meets the maker folding the log into the
// file waits a moment for it, as the program's own connections do, rather than failing.
long long SortIndexes(const TRegisterConnection& connection, bool postgres) {
    if (postgres) {
        const TDirectConnection db(connection);
        return db
            .Value(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = "
                                  "current_schema() AND indexname LIKE 'policies_by_%'"))
            .toLongLong();
    }
    const QString name = QStringLiteral("sort-index-count");
    long long count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(connection.Database);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = "
                                          "'index' AND name LIKE 'policies_by_%'")))
            << q.lastError().text().toStdString();
        if (q.next()) {
            count = q.value(0).toLongLong();
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return count;
}

bool EndedWithin(const TSortIndexMaking& making, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!making.Ended()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

// The ids of the first three pages of each order.
std::vector<std::int64_t> Pages(TRegisterStore& store) {
    std::vector<std::int64_t> ids;
    for (const TRegisterQuery& query :
         {TRegisterQuery{.SortColumn = 13, .Descending = true},
          TRegisterQuery{.SortColumn = 6, .Descending = false},
          TRegisterQuery{.SortColumn = 16, .Descending = false},
          TRegisterQuery{.FoldedText = u"нотариус 7", .SortColumn = 2, .Descending = true}}) {
        std::optional<TPageKey> after;
        for (int page = 0; page < 3; ++page) {
            const TRegisterPage read = store.Page(query, after, 60);
            for (const TPolicyRecord& r : read.Records) {
                ids.push_back(r.Id);
            }
            after = read.Next;
        }
    }
    return ids;
}

constexpr long long kSortIndexCount = 22;

TEST_P(SortIndexMaking, ALargeOlderRegisterSortsAlikeBeforeAndAfterItsIndexesAreMade) {
    MakeLargeVersionOne(connection_, !Sqlite());
    TRegisterStore store(connection_);
    // PostgreSQL makes them as it is brought up to date; SQLite once it is open.
    EXPECT_EQ(SortIndexes(connection_, !Sqlite()), Sqlite() ? 0 : kSortIndexCount);
    const std::vector<std::int64_t> before = Pages(store);
    ASSERT_EQ(before.size(), 4u * 3u * 60u);
    {
        const TSortIndexMaking making(connection_);
        ASSERT_TRUE(EndedWithin(making, std::chrono::seconds(120)));
    }
    EXPECT_EQ(SortIndexes(connection_, !Sqlite()), kSortIndexCount);
    EXPECT_EQ(Pages(store), before);
    if (Sqlite()) {
        const TPageStatement page =
            PageStatement(store.Database(), {.SortColumn = 13, .Descending = true}, {}, 60);
        QSqlQuery plan(store.Database());
        ASSERT_TRUE(plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + page.Sql));
        for (const QVariant& value : page.Values) {
            plan.addBindValue(value);
        }
        ASSERT_TRUE(plan.exec());
        QStringList steps;
        while (plan.next()) {
            steps << plan.value(3).toString();
        }
        EXPECT_TRUE(steps.join(u' ').contains(u"policies_by_13")) << steps.join(u' ').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(, SortIndexMaking, testing::Values("SQLite", "PostgreSQL"));

// Stopped as soon as its first index is there (the program closed), the making leaves the
// register whole with no index begun and not ended, and makes nothing more; the next start's
// making makes the rest.
TEST(SortIndexMakingStopped, LeavesWholeIndexesAndTheNextStartMakesTheRest) {
    QTemporaryDir dir;
    TRegisterConnection connection;
    connection.Database = dir.filePath(QStringLiteral("register.sqlite"));
    MakeLargeVersionOne(connection, false);
    { const TRegisterStore store(connection); }
    long long made = 0;
    {
        const TSortIndexMaking making(connection);
        while (made == 0 && !making.Ended()) {
            made = SortIndexes(connection, false);
        }
    }
    made = SortIndexes(connection, false);
    QThread::msleep(300);
    EXPECT_EQ(SortIndexes(connection, false), made);
    {
        const TDirectConnection db(connection);
        EXPECT_EQ(db.Value(QStringLiteral("PRAGMA integrity_check")).toString(), u"ok");
    }
    const TSortIndexMaking next(connection);
    ASSERT_TRUE(EndedWithin(next, std::chrono::seconds(120)));
    EXPECT_EQ(SortIndexes(connection, false), kSortIndexCount);
}

} // namespace
