// An office of workstations issuing policies on claimed forms into the tests' PostgreSQL while
// its server is restarted and frozen; afterwards every policy, form and history line is checked
// against the register, and the throughput, the time from print to register and the time the
// backlog took to drain after each fault are printed against their bars.
//
//   build/office_load [--workstations 20] [--policies 500] [--restarts 2] [--freezes 1]
//                     [--freeze-seconds 15]
//
// The same program, started again by the run with --workstation, is one workstation.

#include "load_workstation.h"
#include "office_register.h"
#include "office_run.h"
#include "support/test_postgres.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

int RunWorkstation(const QCommandLineParser& args) {
    const std::optional<TRegisterConnection> connection = PostgresConnection();
    if (!connection) {
        std::fprintf(stderr, "workstation: no PostgreSQL cluster\n");
        return 1;
    }
    const TWorkstationPlan plan{
        .Number = args.value(QStringLiteral("workstation")).toInt(),
        .Policies = args.value(QStringLiteral("policies")).toInt(),
        .Series = TOfficeRegister::kSeries,
        .FiguresPath = args.value(QStringLiteral("figures")),
        .Limit = std::chrono::seconds(args.value(QStringLiteral("limit")).toInt()),
    };
    int status = 1;
    try {
        TLoadWorkstation workstation(plan, *connection, args.value(QStringLiteral("journal")));
        workstation.Start();
        status = QCoreApplication::exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "workstation %d: %s\n", plan.Number, e.what());
    }
    TStoreThread::AwaitAllEnded(std::chrono::seconds(5));
    return status;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    const auto option = [&](const char* name, const char* fallback) {
        args.addOption(QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(name),
                                          QStringLiteral("value"), QString::fromLatin1(fallback)));
    };
    option("workstations", "20");
    option("policies", "500");
    option("restarts", "2");
    option("freezes", "1");
    option("freeze-seconds", "15");
    option("limit", "600");
    option("workstation", "");
    option("figures", "");
    option("journal", "");
    args.process(app);
    if (args.isSet(QStringLiteral("workstation"))) {
        return RunWorkstation(args);
    }
    const TOfficePlan plan{
        .Workstations = args.value(QStringLiteral("workstations")).toInt(),
        .Policies = args.value(QStringLiteral("policies")).toInt(),
        .Restarts = args.value(QStringLiteral("restarts")).toInt(),
        .Freezes = args.value(QStringLiteral("freezes")).toInt(),
        .FreezeFor = std::chrono::seconds(args.value(QStringLiteral("freeze-seconds")).toInt()),
        .Limit = std::chrono::seconds(args.value(QStringLiteral("limit")).toInt()),
    };
    return RunOffice(plan);
}
