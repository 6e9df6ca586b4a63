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
#include "bench_register_fill.h"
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
        bench::Fill(connection, records);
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
                bench::EmptyPostgres(connection);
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
