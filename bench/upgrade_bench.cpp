// Times the first start on a large register the first version of the program made: an office
// upgrading after years, a million records (a notary for every ten, twelve years of prints) in
// the first version's tables, brought up to date as the program's first start brings it. Prints
// the whole upgrade against its bar of 60 s, the time each step took, how long the sort indexes
// then take to be made while the register is in use, and the largest the SQLite write-ahead log
// grew to against its bar.
//
//   build/upgrade_bench [records]

#include "platform/qt_conversions.h"
#include "register/register_view.h"
#include "register_store/connection/register_store.h"
#include "register_store/schema/register_schema.h"
#include "register_store/schema/sort_index_making.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

namespace {

using namespace std::chrono;

// A run that only just equals a bar counts as over it, since main compares with "less than". The
// log's bar is in units of 1024 × 1024 bytes.
constexpr double kUpgradeBar = 60;
constexpr double kLogBarMb = 256;

constexpr std::array<const char16_t*, 12> kSurnames{
    u"Каримов", u"Қодиров",  u"Абдуллаев", u"Ғуломов", u"Юсупов",  u"Ҳакимов",
    u"Расулов", u"Тошматов", u"Эргашев",   u"Ўринов",  u"Назаров", u"Исмоилова"};
constexpr std::array<const char16_t*, 8> kGivenNames{u"Алишер", u"Ўткир",  u"Нигора",  u"Дилноза",
                                                     u"Бобур",  u"Шерзод", u"Гулнора", u"Азиз"};

// Call it straight after the call that failed: sqlite3_errmsg tells of the connection's latest
// call, so another one in between would replace the message.
[[noreturn]] void Fail(sqlite3* db, const char* what) {
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
}

void Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail(db, sql);
    }
}

// The length is in bytes, two for each UTF-16 unit. SQLITE_TRANSIENT has SQLite take its own copy
// at once; callers pass temporary strings that are gone before the statement is stepped.
void Bind(sqlite3_stmt* statement, int at, const QString& text) {
    sqlite3_bind_text16(statement, at, text.utf16(), static_cast<int>(text.size() * 2),
                        SQLITE_TRANSIENT);
}

// The first version's tables, as it made them in a new file, and `count` records in them,
// written in one transaction through one prepared statement.
void MakeFirstVersion(const QString& path, int count) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        Fail(db, "open");
    }
    // The encoding can be chosen only while the database is empty, so this precedes the journal
    // mode and the tables. The journal mode in turn cannot switch to WAL inside a transaction, so
    // it precedes BEGIN.
    Exec(db, "PRAGMA encoding = 'UTF-16le'");
    Exec(db, "PRAGMA journal_mode = WAL");
    // A negative size is in KiB, so about 1 GB: room for the table and its three indexes while the
    // records go in.
    Exec(db, "PRAGMA cache_size = -1000000");
    Exec(db, "BEGIN");
    Exec(db, "CREATE TABLE schema_version (version INTEGER NOT NULL)");
    Exec(db, "INSERT INTO schema_version (version) VALUES (1)");
    Exec(db, "CREATE TABLE policies (id INTEGER PRIMARY KEY AUTOINCREMENT, "
             "printed_at TEXT NOT NULL, operator TEXT NOT NULL, workstation TEXT NOT NULL, "
             "printer TEXT NOT NULL, language INTEGER NOT NULL, base_amount TEXT NOT NULL, "
             "tariff TEXT NOT NULL, territory INTEGER NOT NULL, term INTEGER NOT NULL, "
             "start_date TEXT NOT NULL, end_date TEXT NOT NULL, issue_date TEXT NOT NULL, "
             "notary_name TEXT NOT NULL, notary_requisites TEXT NOT NULL, "
             "sum_display TEXT NOT NULL, premium_display TEXT NOT NULL, "
             "insurer_name TEXT NOT NULL, insurer_address TEXT NOT NULL, "
             "form_series TEXT NOT NULL DEFAULT '', form_number TEXT, "
             "status INTEGER NOT NULL DEFAULT 0, spoiled_reason TEXT NOT NULL DEFAULT '', "
             "note TEXT NOT NULL DEFAULT '')");
    Exec(db, "CREATE UNIQUE INDEX policies_form ON policies (form_series, form_number)");
    Exec(db, "CREATE INDEX policies_printed ON policies (printed_at, id)");
    Exec(db, "CREATE INDEX policies_notary ON policies (notary_name)");
    sqlite3_stmt* insert = nullptr;
    // Seventeen parameters, counted from 1. The language is a literal 0, so from base_amount on a
    // parameter's number is no longer its column's place: base_amount is the sixth column but
    // parameter 5.
    if (sqlite3_prepare_v2(
            db,
            "INSERT INTO policies (printed_at, operator, workstation, printer, language, "
            "base_amount, tariff, territory, term, start_date, end_date, issue_date, notary_name, "
            "notary_requisites, sum_display, premium_display, insurer_name, insurer_address, "
            "form_series, form_number, status) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, 'Namuna Sugurta', 'Toshkent', 'AB', ?, ?)",
            -1, &insert, nullptr) != SQLITE_OK) {
        Fail(db, "prepare");
    }
    // One notary for every ten records, and at least one, as the remainder below divides by it.
    const int notaries = std::max(1, count / 10);
    const sys_days first = 2015y / January / 1;
    const QLocale russian(QLocale::Russian);
    for (int i = 0; i < count; ++i) {
        // 378,432,000 s is twelve years of 365 days, shared evenly: of a million records, record 1
        // is printed 378 s after the first. The product reaches about 3.8 × 10^14, hence the long
        // long, and it is taken before the division to keep the fraction.
        const sys_seconds printed = sys_seconds(first.time_since_epoch()) +
                                    seconds(static_cast<long long>(i) * 378'432'000 / count);
        const year_month_day day{floor<days>(printed)};
        // The stride sends neighbouring records to distant notaries, so policies_notary is filled
        // out of order. With 100,000 notaries, record 1 gets 7919 and record 13 gets 102,947 -
        // 100,000 = 2947.
        const int notary = static_cast<int>((static_cast<long long>(i) * 7919) % notaries);
        // There are only 12 × 8 = 96 pairs of names; the padded number is what makes each notary's
        // text different. Notary 13 takes surname 1, given name 1 and 000013.
        const QString name = ToQString(kSurnames[static_cast<std::size_t>(notary) % 12]) + u' ' +
                             ToQString(kGivenNames[static_cast<std::size_t>(notary / 12) % 8]) +
                             QStringLiteral(", Х/Р 2020") +
                             QString::number(notary).rightJustified(6, u'0');
        const QString requisites =
            QStringLiteral("МФО 00%1, Тошкент ш., %2-уй").arg(notary % 900).arg(notary % 300);
        const long long base = 223000 + (i % 17) * 1000;
        const long long sum = base * 1000;
        // The rate runs from 1.00 % to 1.49 % in whole ten-thousandths. Record 3 has base 226,000,
        // sum 226,000,000 and premium 226,000,000 × 103 / 10,000 = 2,327,800.
        const long long premium = sum * (100 + i % 50) / 10000;
        // Text of fixed width in UTC, such as 2015-01-01T00:06:18Z, so that sorting it as text
        // sorts it by time.
        Bind(insert, 1,
             QDateTime::fromSecsSinceEpoch(printed.time_since_epoch().count(), Qt::UTC)
                 .toString(Qt::ISODate));
        Bind(insert, 2, QStringLiteral("operator-%1").arg(i % 40));
        Bind(insert, 3, QStringLiteral("office-%1").arg(i % 25));
        Bind(insert, 4, QStringLiteral("Kyocera %1").arg(i % 30));
        Bind(insert, 5, QString::number(base));
        Bind(insert, 6, QStringLiteral("1,%1").arg(i % 50));
        sqlite3_bind_int(insert, 7, i % 14);
        sqlite3_bind_int(insert, 8, i % 4);
        Bind(insert, 9, QString::fromStdString(IsoDate(day)));
        // Both ends count, so 364 days on makes a full 365: from 2015-01-01 to 2015-12-31.
        Bind(insert, 10,
             QString::fromStdString(IsoDate(year_month_day{sys_days(day) + days(364)})));
        Bind(insert, 11, QString::fromStdString(IsoDate(day)));
        Bind(insert, 12, name);
        Bind(insert, 13, requisites);
        Bind(insert, 14, russian.toString(sum));
        Bind(insert, 15, russian.toString(premium));
        // Taken from the record's own number, so it never repeats; policies_form would refuse a
        // second one in the same series.
        Bind(insert, 16, QString::number(i).rightJustified(7, u'0'));
        sqlite3_bind_int(insert, 17, i % 50 == 0 ? 1 : 0);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            Fail(db, "insert");
        }
        // A reset keeps the old bindings, which is harmless as each round binds all seventeen
        // again.
        sqlite3_reset(insert);
    }
    // Must come before the close: sqlite3_close refuses a connection that still has a prepared
    // statement.
    sqlite3_finalize(insert);
    Exec(db, "COMMIT");
    // Moves the fill's pages into the database file and cuts the log to nothing, so that the log
    // watched later holds the upgrade's writes and not these.
    Exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    // Set after the application is made, since Qt takes the locale from the environment on Unix;
    // the printed figures then have a "." everywhere.
    std::setlocale(LC_NUMERIC, "C");
    // Text that is not a number reads as 0 and so gives the minimum of 10.
    const int records = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1'000'000;
    QTemporaryDir dir;
    TRegisterConnection connection;
    connection.Database = dir.filePath(QStringLiteral("register.sqlite"));
    const auto fillStart = steady_clock::now();
    MakeFirstVersion(connection.Database, records);
    const double fill = duration<double>(steady_clock::now() - fillStart).count();

    // Each step's time, and the log's size looked at every few milliseconds.
    std::map<int, double> stepSeconds;
    // Step 0 gathers the time before the first step is reported; it is left out of the printed
    // steps but is part of the whole.
    int step = 0;
    auto stepStart = steady_clock::now();
    const QString log = connection.Database + QStringLiteral("-wal");
    std::atomic<bool> upgraded = false;
    std::atomic<qint64> largestLog = 0;
    std::thread logWatch([&] {
        while (!upgraded) {
            // A fresh QFileInfo each time, as one object may keep the size it first read; a
            // missing log counts as 0. Only this thread writes largestLog, so a separate load and
            // store lose nothing.
            largestLog = std::max(largestLog.load(), QFileInfo(log).size());
            std::this_thread::sleep_for(milliseconds(5));
        }
    });
    const auto start = steady_clock::now();
    {
        // Made before the store, so that it is already listening when the store's construction
        // reports its steps, and outlives the store.
        const TUpgradeWatch watch(
            connection.Name(), [&](const std::optional<TUpgradeProgress>& at) {
                if (at && at->Step != step) {
                    const auto now = steady_clock::now();
                    // A change of step charges the time since the last change to the step just
                    // left: step 2 seen at 5 s and step 3 at 12 s give step 2 seven seconds.
                    stepSeconds[step] += duration<double>(now - stepStart).count();
                    step = at->Step;
                    stepStart = now;
                }
            });
        const TRegisterStore store(connection);
    }
    const double upgrade = duration<double>(steady_clock::now() - start).count();
    // No further report closes the last step, so its time is added here, together with closing the
    // store.
    stepSeconds[step] += duration<double>(steady_clock::now() - stepStart).count();
    // The sort indexes, made as the window makes them once the register is open.
    const auto sortStart = steady_clock::now();
    {
        const TSortIndexMaking making(connection);
        // Looked at every 20 ms, so the time can read about that much too long.
        while (!making.Ended()) {
            std::this_thread::sleep_for(milliseconds(20));
        }
    }
    const double sorting = duration<double>(steady_clock::now() - sortStart).count();
    // Set only now, so the largest log covers the making of the sort indexes as well as the
    // upgrade. The join must follow, before the thread and the variables it uses go out of scope.
    upgraded = true;
    logWatch.join();

    std::printf("first start on a register of %d records the first version made (made in %.1f s)\n",
                records, fill);
    for (const auto& [number, seconds] : stepSeconds) {
        if (number > 0) {
            std::printf("  step %d %39s %6.1f s\n", number, "", seconds);
        }
    }
    const double logMb = static_cast<double>(largestLog.load()) / (1024 * 1024);
    const bool fast = upgrade < kUpgradeBar;
    const bool bounded = logMb < kLogBarMb;
    std::printf("  %-44s %12.1f s      (bar %g) %s\n", "brought up to date", upgrade, kUpgradeBar,
                fast ? "ok" : "OVER");
    std::printf("  %-44s %12.1f s\n", "then the sort indexes, the register in use", sorting);
    std::printf("  %-44s %12.1f MB     (bar %g) %s\n", "largest write-ahead log", logMb, kLogBarMb,
                bounded ? "ok" : "OVER");
    // The exit status lets a script tell a missed bar; the sort indexes' time has no bar and does
    // not count.
    return fast && bounded ? 0 : 1;
}
