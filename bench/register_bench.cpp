// Times the register at the size of an office's years, and of an insurer's offices on one server:
// registers of 100 000 and 1 000 000 realistic records (a notary for every ten policies, twelve
// years of prints) in an SQLite file and, when NOTARY_TEST_PG_HOST names the tests' server, in
// PostgreSQL. Each figure is printed against its bar: what start-up reads of the register within
// 1.2 x of an empty register's; opening the register window, one filter keystroke and a sort by a
// column under 0.3 s at a million records and within 1.5 x of the same at 100 000; recording one
// policy under 20 ms; the memory the window adds under 100 MB; the export of every row at over
// 200 000 rows a second with memory under 100 MB above idle.
//
//   build/register_bench [rounds] [largest register]

#include "bench_desktop.h"
#include "median.h"
#include "platform/desktop.h"
#include "platform/qt_conversions.h"
#include "process_memory.h"
#include "register/register_csv.h"
#include "register_store/connection/register_calls.h"
#include "register_store/connection/register_store.h"
#include "support/test_postgres.h"
#include "texts/language_texts.h"
#include "window/register_window.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;

constexpr std::array<const char16_t*, 12> kSurnames{
    u"Каримов", u"Қодиров",  u"Абдуллаев", u"Ғуломов", u"Юсупов",  u"Ҳакимов",
    u"Расулов", u"Тошматов", u"Эргашев",   u"Ўринов",  u"Назаров", u"Исмоилова"};
constexpr std::array<const char16_t*, 8> kGivenNames{u"Алишер", u"Ўткир",  u"Нигора",  u"Дилноза",
                                                     u"Бобур",  u"Шерзод", u"Гулнора", u"Азиз"};

// A connection of the bench's own to the register's database, closed with the object.
class TDirect {
  public:
    explicit TDirect(const TRegisterConnection& c) {
        QSqlDatabase db = QSqlDatabase::addDatabase(c.Driver, kName);
        db.setDatabaseName(c.Database);
        db.setHostName(c.Host);
        db.setPort(c.Port);
        db.setUserName(c.User);
        if (!db.open()) {
            std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
            std::exit(1);
        }
    }
    ~TDirect() {
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    TDirect(const TDirect&) = delete;
    TDirect& operator=(const TDirect&) = delete;
    QSqlDatabase Db() const { return QSqlDatabase::database(kName, false); }

  private:
    static inline const QString kName = QStringLiteral("bench");
};

// What an earlier round left in the tests' database.
void EmptyPostgres(const TRegisterConnection& c) {
    const TDirect admin(c);
    QSqlQuery(admin.Db())
        .exec(QStringLiteral("DROP TABLE IF EXISTS form_claims_given_back, form_picture, "
                             "form_numbers, form_batches, "
                             "policy_history, notaries, policies, "
                             "schema_version, schema_progress"));
    QSqlQuery(admin.Db()).exec(QStringLiteral("DROP FUNCTION IF EXISTS policy_history_kept()"));
    QSqlQuery(admin.Db()).exec(QStringLiteral("DROP FUNCTION IF EXISTS policy_history_written()"));
    QSqlQuery(admin.Db()).exec(QStringLiteral("DROP FUNCTION IF EXISTS form_written_off_kept()"));
}

// A register of `count` records, one notary for every ten, printed over twelve years, written in
// one transaction through one prepared statement, with the notaries' table the records give.
void Fill(const TRegisterConnection& connection, int count) {
    const TDirect direct(connection);
    QSqlDatabase db = direct.Db();
    if (connection.Driver != u"QPSQL") {
        // The fill's indexes held in memory while it writes, not spilled into the log page by
        // page: the fill's own speed, which the figures do not include.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size=-2000000"));
    }
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "INSERT INTO policies (printed_at, operator, workstation, printer, language, base_amount, "
        "tariff, territory, term, start_date, end_date, issue_date, notary_name, "
        "notary_requisites, sum_display, premium_display, insurer_name, insurer_address, "
        "form_series, form_number, status, search_text, sum_tiyin, premium_tiyin) VALUES (?, ?, "
        "?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Namuna Sugurta', 'Toshkent', 'AB', ?, ?, ?, ?, "
        "?)"));
    const int notaries = std::max(1, count / 10);
    std::map<int, std::pair<QString, QString>> latest;
    const sys_days first = 2015y / January / 1;
    for (int i = 0; i < count; ++i) {
        // Spread over twelve years in the order printed, a few seconds apart.
        const sys_seconds printed = sys_seconds(first.time_since_epoch()) +
                                    seconds(static_cast<long long>(i) * 378'432'000 / count);
        const year_month_day day{floor<days>(printed)};
        const int notary = static_cast<int>((static_cast<long long>(i) * 7919) % notaries);
        TPolicyRecord r;
        r.PrintedAtUtc = QDateTime::fromSecsSinceEpoch(printed.time_since_epoch().count(), Qt::UTC)
                             .toString(Qt::ISODate)
                             .toStdString();
        r.NotaryName = std::u16string(kSurnames[static_cast<std::size_t>(notary) % 12]) + u" " +
                       kGivenNames[static_cast<std::size_t>(notary / 12) % 8] + u", Х/Р 2020" +
                       ToU16(QString::number(notary).rightJustified(6, u'0'));
        r.NotaryRequisites = u"МФО 00" + ToU16(QString::number(notary % 900)) + u", Тошкент ш., " +
                             ToU16(QString::number(notary % 300)) + u"-уй";
        const long long base = 223000 + (i % 17) * 1000;
        const long long sum = base * 1000;
        const long long premium = sum * (100 + i % 50) / 10000;
        r.SumDisplay = ToU16(QLocale(QLocale::Russian).toString(sum));
        r.PremiumDisplay = ToU16(QLocale(QLocale::Russian).toString(premium));
        q.addBindValue(QString::fromStdString(r.PrintedAtUtc));
        q.addBindValue(QStringLiteral("operator-%1").arg(i % 40));
        q.addBindValue(QStringLiteral("office-%1").arg(i % 25));
        q.addBindValue(QStringLiteral("Kyocera %1").arg(i % 30));
        q.addBindValue(QString::number(base));
        q.addBindValue(QStringLiteral("1,%1").arg(i % 50));
        q.addBindValue(i % 2);
        q.addBindValue(i % 4);
        q.addBindValue(QString::fromStdString(IsoDate(day)));
        q.addBindValue(QString::fromStdString(IsoDate(year_month_day{sys_days(day) + days(364)})));
        q.addBindValue(QString::fromStdString(IsoDate(day)));
        q.addBindValue(ToQString(r.NotaryName));
        q.addBindValue(ToQString(r.NotaryRequisites));
        q.addBindValue(ToQString(r.SumDisplay));
        q.addBindValue(ToQString(r.PremiumDisplay));
        q.addBindValue(QString::number(i).rightJustified(7, u'0'));
        q.addBindValue(i % 50 == 0 ? 1 : 0);
        q.addBindValue(ToQString(SearchText(r)));
        q.addBindValue(static_cast<qlonglong>(*FigureTiyin(r.SumDisplay)));
        q.addBindValue(static_cast<qlonglong>(*FigureTiyin(r.PremiumDisplay)));
        if (!q.exec()) {
            std::fprintf(stderr, "fill: %s\n", qPrintable(q.lastError().text()));
            std::exit(1);
        }
        latest[notary] = {ToQString(r.NotaryName), ToQString(r.NotaryRequisites)};
        latest[notary].second += QStringLiteral("\n") + QString::fromStdString(r.PrintedAtUtc) +
                                 u'\n' + QString::number(i + 1);
    }
    QSqlQuery n(db);
    n.prepare(QStringLiteral("INSERT INTO notaries (name, name_folded, requisites, "
                             "latest_printed_at, latest_id) VALUES (?, ?, ?, ?, ?)"));
    for (const auto& [notary, nameAnd] : latest) {
        const QStringList parts = nameAnd.second.split(u'\n');
        n.addBindValue(nameAnd.first);
        n.addBindValue(ToQString(FoldCase(nameAnd.first.toStdU16String())));
        n.addBindValue(parts[0]);
        n.addBindValue(parts[1]);
        n.addBindValue(parts[2].toLongLong());
        n.exec();
    }
    db.commit();
    // As a register in use for years stands: SQLite's log folded into the file, PostgreSQL's
    // tables vacuumed and analysed as its autovacuum leaves them, and what that wrote put on
    // disk, so that the timings that follow do not share the machine with its writing.
    if (connection.Driver == u"QPSQL") {
        QSqlQuery(db).exec(QStringLiteral("VACUUM ANALYZE policies, policy_history, notaries"));
        QSqlQuery(db).exec(QStringLiteral("CHECKPOINT"));
    } else {
        QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
}

// What takes milliseconds is timed at least this often: its median is otherwise within the
// machine's own noise.
constexpr int kQuickRounds = 15;

struct TFigures {
    double Startup = 0, Open = 0, Filter = 0, Sort = 0, Add = 0, Export = 0, Fill = 0;
    long WindowKb = 0, ExportKb = 0;
    std::size_t Exported = 0;
};

TFigures Measure(const TRegisterConnection& connection, int records, int rounds,
                 const QString& csv) {
    TFigures f;
    const int quick = std::max(rounds, kQuickRounds);
    const auto fillStart = steady_clock::now();
    { TRegisterStore created(connection); }
    if (records > 0) {
        Fill(connection, records);
    }
    f.Fill = duration<double>(steady_clock::now() - fillStart).count();
    // What start-up asks of the register: the store opened, and the names first offered.
    f.Startup = TimeMedian(quick, [&] {
        TRegisterStore store(connection);
        store.NotaryNames({}, 50);
    });
    TRegisterStore store(connection);
    TRegisterCalls calls(connection);
    TBenchDesktop desktop(2027y / March / 19, false, csv);
    f.Open = TimeMedian(quick, [&] {
        TRegisterWindow window(nullptr, calls, desktop, TLanguage::Uzbek);
        window.show();
        QCoreApplication::processEvents();
    });
    const long idle = KilobytesOf("VmRSS:");
    ResetPeak();
    {
        TRegisterWindow window(nullptr, calls, desktop, TLanguage::Uzbek);
        window.show();
        QCoreApplication::processEvents();
        int round = 0;
        const std::array<std::u16string_view, 5> typed{u"к", u"ка", u"кар", u"кари", u"карим"};
        f.Filter = TimeMedian(quick, [&] {
            // One more letter of a notary's name, as typed.
            window.FilterText->setText(
                ToQString(typed[static_cast<std::size_t>(round++) % typed.size()]));
            QCoreApplication::processEvents();
        });
        window.FilterText->clear();
        int column = 0;
        const std::array<int, 4> sorted{13, static_cast<int>(kPremiumColumn), 2, 20};
        f.Sort = TimeMedian(quick, [&] {
            const int sortBy = sorted[static_cast<std::size_t>(column) % sorted.size()];
            window.Table->sortByColumn(sortBy, ++column % 2 == 0 ? Qt::AscendingOrder
                                                                 : Qt::DescendingOrder);
            QCoreApplication::processEvents();
        });
        window.Table->sortByColumn(-1, Qt::AscendingOrder);
        f.WindowKb = KilobytesOf("VmHWM:") - idle;
        // The export timed by itself, as the operator starts it: once the totals of the
        // window's last filter are in.
        const QString counting = ToQString(RegisterTexts(TLanguage::Uzbek).TotalsCounting);
        const auto asked = steady_clock::now();
        while (window.TotalsLabel->text() == counting && steady_clock::now() - asked < minutes(2)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        const long beforeExport = KilobytesOf("VmRSS:");
        ResetPeak();
        const auto exportStart = steady_clock::now();
        window.ExportShown();
        f.Export = duration<double>(steady_clock::now() - exportStart).count();
        f.ExportKb = KilobytesOf("VmHWM:") - beforeExport;
        f.Exported = calls.Totals(window.Model().Query()).Count;
    }
    TPolicyRecord record;
    record.PrintedAtUtc = "2027-12-31T09:00:00Z";
    record.NotaryName = u"Янги нотариус";
    f.Add = TimeMedian(std::max(rounds, 11), [&] { store.Add(record); });
    return f;
}

const char* Verdict(bool ok) {
    return ok ? "ok" : "OVER";
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // QApplication took the desktop's C-library locale; the timings print with a point on every
    // desktop, as in the README.
    std::setlocale(LC_NUMERIC, "C");
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int largest = argc > 2 ? std::max(10, std::atoi(argv[2])) : 1'000'000;
    QTemporaryDir dir;
    bool allMet = true;
    std::vector<std::pair<QString, TRegisterConnection>> kinds;
    TRegisterConnection sqlite;
    kinds.emplace_back(QStringLiteral("SQLite"), sqlite);
    if (const auto postgres = PostgresConnection()) {
        kinds.emplace_back(QStringLiteral("PostgreSQL"), *postgres);
    } else {
        std::printf("PostgreSQL: NOTARY_TEST_PG_HOST is not set (make bench as root starts the "
                    "tests' server)\n");
    }
    for (auto& [kind, connection] : kinds) {
        std::map<int, TFigures> figures;
        for (const int records : {0, largest / 10, largest}) {
            if (connection.Driver == u"QPSQL") {
                EmptyPostgres(connection);
            } else {
                connection.Database =
                    dir.filePath(QStringLiteral("register-%1.sqlite").arg(records));
            }
            figures[records] =
                Measure(connection, records, rounds, dir.filePath(QStringLiteral("all.csv")));
            QFile::remove(dir.filePath(QStringLiteral("all.csv")));
        }
        const TFigures& empty = figures[0];
        const TFigures& small = figures[largest / 10];
        const TFigures& large = figures[largest];
        const double rate =
            large.Export > 0 ? static_cast<double>(large.Exported) / large.Export : 0;
        const struct {
            const char* What;
            double Value, Bar;
            const char* Unit;
        } lines[] = {
            {"start-up's register reads, ratio to empty",
             large.Startup / std::max(empty.Startup, 1e-3), 1.2, "x"},
            {"open the register window", large.Open, 0.3, "s"},
            {"  ratio to the smaller register", large.Open / small.Open, 1.5, "x"},
            {"one filter keystroke", large.Filter, 0.3, "s"},
            {"  ratio to the smaller register", large.Filter / small.Filter, 1.5, "x"},
            {"sort by a column", large.Sort, 0.3, "s"},
            {"  ratio to the smaller register", large.Sort / small.Sort, 1.5, "x"},
            {"record one policy", large.Add, 0.02, "s"},
            {"memory the window adds", static_cast<double>(large.WindowKb) / 1024, 100, "MB"},
            {"export rows a second (bar: at least)", -rate, -200'000, "rows/s"},
            {"memory of the export above idle", static_cast<double>(large.ExportKb) / 1024, 100,
             "MB"},
        };
        std::printf("\n%s: registers of %d and %d records (filled in %.1f s and %.1f s), median "
                    "of %d rounds (%d for what takes milliseconds)\n",
                    qPrintable(kind), largest / 10, largest, small.Fill, large.Fill, rounds,
                    std::max(rounds, kQuickRounds));
        std::printf(
            "  start-up's register reads: empty %.3f s, %d records %.3f s, %d records %.3f s\n",
            empty.Startup, largest / 10, small.Startup, largest, large.Startup);
        for (const auto& line : lines) {
            const bool met = line.Value < line.Bar;
            allMet = allMet && met;
            std::printf("  %-44s %12.3f %-6s (bar %g) %s\n", line.What, std::abs(line.Value),
                        line.Unit, std::abs(line.Bar), Verdict(met));
        }
        std::printf("  exported %zu rows in %.2f s\n", large.Exported, large.Export);
    }
    return allMet ? 0 : 1;
}
