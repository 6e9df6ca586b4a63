// Times the policies due for renewal in a register of a million realistic records (a notary for
// every ten policies, twelve years of prints) in an SQLite file and, when NOTARY_TEST_PG_HOST
// names the tests' server, in PostgreSQL: opening the list for 30 and for 90 days ahead, and the
// count the label beside the menu shows, each against a bar of 0.3 s.
//
//   build/renewals_bench [rounds] [records]

#include "bench_desktop.h"
#include "bench_register_fill.h"
#include "median.h"
#include "register_store/connection/register_calls.h"
#include "register_store/connection/register_store.h"
#include "renewals/renewal_due.h"
#include "support/test_postgres.h"
#include "window/renewals_window.h"

#include <QApplication>
#include <QComboBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono;

// Half-way through the twelfth year of prints: the policies of the year before end around it.
constexpr year_month_day kToday = 2026y / June / 15;

// What takes milliseconds is timed at least this often.
constexpr int kQuickRounds = 15;

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const int rounds = std::max(argc > 1 ? std::atoi(argv[1]) : kQuickRounds, 1);
    const int records = argc > 2 ? std::max(10, std::atoi(argv[2])) : 1'000'000;
    QTemporaryDir dir;
    std::vector<std::pair<QString, TRegisterConnection>> kinds;
    TRegisterConnection sqlite;
    sqlite.Database = dir.filePath(QStringLiteral("register.sqlite"));
    kinds.emplace_back(QStringLiteral("SQLite"), sqlite);
    if (const auto postgres = PostgresConnection()) {
        kinds.emplace_back(QStringLiteral("PostgreSQL"), *postgres);
    } else {
        std::printf("PostgreSQL: NOTARY_TEST_PG_HOST is not set (make bench as root starts the "
                    "tests' server)\n");
    }
    bool allMet = true;
    for (auto& [kind, connection] : kinds) {
        if (connection.Driver == u"QPSQL") {
            bench::EmptyPostgres(connection);
        }
        const auto fillStart = steady_clock::now();
        { TRegisterStore created(connection); }
        bench::Fill(connection, records);
        const double fill = duration<double>(steady_clock::now() - fillStart).count();
        TRegisterCalls calls(connection);
        TBenchDesktop desktop(kToday);
        std::size_t listed30 = 0, listed90 = 0;
        const double open30 = TimeMedian(rounds, [&] {
            TRenewalsWindow window(nullptr, calls, desktop, TLanguage::Uzbek, kToday);
            window.show();
            QCoreApplication::processEvents();
            listed30 = window.Due().size();
        });
        const double open90 = TimeMedian(rounds, [&] {
            TRenewalsWindow window(nullptr, calls, desktop, TLanguage::Uzbek, kToday);
            window.Days->setCurrentIndex(window.Days->findData(90));
            window.show();
            QCoreApplication::processEvents();
            // As the operator's choice of the list reads it again.
            emit window.Days->activated(window.Days->currentIndex());
            QCoreApplication::processEvents();
            listed90 = window.Due().size();
        });
        TRegisterStore store(connection);
        std::size_t counted = 0;
        const double count = TimeMedian(rounds, [&] {
            counted = store.RenewalsDueCount(RenewalPeriod(kToday, kRenewalDaysFirst));
        });
        std::printf("\n%s: %d records (filled in %.1f s), median of %d rounds\n", qPrintable(kind),
                    records, fill, rounds);
        const struct {
            const char* What;
            double Seconds;
            std::size_t Listed;
        } lines[] = {
            {"open the list, 30 days ahead", open30, listed30},
            {"open the list, 90 days ahead (read twice)", open90, listed90},
            {"the count beside the menu, 30 days", count, counted},
        };
        for (const auto& line : lines) {
            const bool met = line.Seconds < 0.3;
            allMet = allMet && met;
            std::printf("  %-44s %8.3f s (bar 0.3) %s, %zu policies\n", line.What, line.Seconds,
                        met ? "ok" : "OVER", line.Listed);
        }
    }
    return allMet ? 0 : 1;
}
