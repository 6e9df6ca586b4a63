// Times the register's reports in a register of a million realistic records (a notary for every
// ten policies, twelve years of prints) in an SQLite file and, when NOTARY_TEST_PG_HOST names the
// tests' server, in PostgreSQL: the policies due for renewal, their list opened for 30 and for 90
// days ahead and the count the label beside the menu shows, each against a bar of 0.3 s; and the
// month's figures of the last twelve months opened with their chart, against a bar of 0.5 s.
//
//   build/reports_bench [rounds] [records]

#include "bench_desktop.h"
#include "bench_register_fill.h"
#include "median.h"
#include "register_store/connection/register_calls.h"
#include "register_store/connection/register_store.h"
#include "renewals/renewal_due.h"
#include "support/test_postgres.h"
#include "window/monthly_report_window.h"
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

// Days after the last of twelve years of prints: each notary's latest policy is the one that may
// be due.
constexpr year_month_day kToday = 2027y / January / 4;

// The last month of prints, for twelve months of them.
constexpr year_month_day kMonthToday = 2026y / December / 20;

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
        // Read once before the timings, as a register in use has its indexes in the cache: the
        // first read after the fill waits for the disk, longer than the window waits.
        {
            TRegisterStore warm(connection);
            warm.RenewalsDue(RenewalPeriod(kToday, 90));
            std::vector<TMonthBounds> bounds;
            for (const year_month month : MonthsOf(LastTwelveMonths(kMonthToday))) {
                bounds.push_back(MonthBounds(month, LocalUtcOffsets()));
            }
            warm.MonthFigures(bounds);
        }
        TRegisterCalls calls(connection);
        TBenchDesktop desktop(kToday);
        std::size_t listed30 = 0, listed90 = 0;
        const double open30 = TimeMedian(rounds, [&] {
            TRenewalsWindow window(nullptr, calls, desktop, TLanguage::Uzbek, kToday);
            window.show();
            QCoreApplication::processEvents();
            listed30 = window.Due().size();
        });
        // The operator's choice of 90 days, which reads the list again.
        TRenewalsWindow shown(nullptr, calls, desktop, TLanguage::Uzbek, kToday);
        shown.show();
        QCoreApplication::processEvents();
        const int ninety = shown.Days->findData(90);
        const double open90 = TimeMedian(rounds, [&] {
            shown.Days->setCurrentIndex(ninety);
            emit shown.Days->activated(ninety);
            QCoreApplication::processEvents();
            listed90 = shown.Due().size();
        });
        TRegisterStore store(connection);
        std::size_t counted = 0;
        const double count = TimeMedian(rounds, [&] {
            counted = store.RenewalsDueCount(RenewalPeriod(kToday, kRenewalDaysFirst));
        });
        TBenchDesktop monthDesktop(kMonthToday);
        std::size_t inMonths = 0;
        const double months = TimeMedian(rounds, [&] {
            TMonthlyReportWindow window(nullptr, calls, monthDesktop, TLanguage::Uzbek,
                                        kMonthToday);
            window.show();
            QCoreApplication::processEvents();
            inMonths = 0;
            for (const TMonthFigures& month : window.Figures()) {
                inMonths += static_cast<std::size_t>(month.Issued + month.Spoiled);
            }
        });
        std::printf("\n%s: %d records (filled in %.1f s), median of %d rounds\n", qPrintable(kind),
                    records, fill, rounds);
        const struct {
            const char* What;
            double Seconds, Bar;
            std::size_t Policies;
        } lines[] = {
            {"open the renewals due, 30 days ahead", open30, 0.3, listed30},
            {"the renewals due read again for 90 days", open90, 0.3, listed90},
            {"the count beside the menu, 30 days", count, 0.3, counted},
            {"open the month's figures, 12 months", months, 0.5, inMonths},
        };
        for (const auto& line : lines) {
            const bool met = line.Seconds < line.Bar;
            allMet = allMet && met;
            std::printf("  %-44s %8.3f s (bar %g) %s, %zu policies\n", line.What, line.Seconds,
                        line.Bar, met ? "ok" : "OVER", line.Policies);
        }
    }
    return allMet ? 0 : 1;
}
