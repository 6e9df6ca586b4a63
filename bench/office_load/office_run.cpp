#include "office_run.h"

#include "load_figures.h"
#include "office_check.h"
#include "office_faults.h"
#include "office_register.h"
#include "support/test_postgres.h"
#include "workstation_process.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;

constexpr double kP99Bar = 1.0;
constexpr double kDrainBar = 30.0;

enum class TFault { Restart, Freeze };

// When a fault held the server, and how long after it the workstations took to deliver every
// policy printed before it ended.
struct TFaultWindow {
    TFault Kind;
    std::int64_t StartNs = 0, EndNs = 0;
    bool Happened = false;
    double DrainS = 0;
    // Policies printed before it ended and not yet in the register then.
    long long Backlog = 0;
};

double Seconds(std::int64_t ns) {
    return static_cast<double>(ns) / 1e9;
}

// The latest a policy printed before the fault ended came into the register, after that end.
void NoteDrain(TFaultWindow& fault, const std::vector<TIssuedPolicy>& policies) {
    std::int64_t latest = fault.EndNs;
    for (const TIssuedPolicy& p : policies) {
        if (p.PrintedNs <= fault.EndNs && (p.DeliveredNs == 0 || p.DeliveredNs > fault.EndNs)) {
            ++fault.Backlog;
            latest = std::max(latest, p.DeliveredNs);
        }
    }
    fault.DrainS = Seconds(latest - fault.EndNs);
}

// A policy on its way while a fault held the server or its backlog drained.
bool DuringAFault(const TIssuedPolicy& p, const std::vector<TFaultWindow>& faults) {
    return std::any_of(faults.begin(), faults.end(), [&](const TFaultWindow& f) {
        const auto drained = f.EndNs + static_cast<std::int64_t>(f.DrainS * 1e9);
        return p.PrintedNs <= drained && p.DeliveredNs >= f.StartNs;
    });
}

const char* FaultName(TFault kind) {
    return kind == TFault::Restart ? "restart" : "freeze";
}

} // namespace

int RunOffice(const TOfficePlan& plan) {
    const std::optional<TRegisterConnection> connection = PostgresConnection();
    if (!connection || qEnvironmentVariable("NOTARY_TEST_PG_CTL").isEmpty()) {
        if (!qEnvironmentVariable("CI").isEmpty()) {
            std::printf("office load: no PostgreSQL cluster to run on (make test starts one as "
                        "root)\n");
            return 1;
        }
        std::printf("office load: skipped, no PostgreSQL cluster (make test and make bench start "
                    "one as root)\n");
        return 77;
    }
    // The run restarts and freezes the server it names: only the tests' own, on this computer.
    if (connection->Host != u"127.0.0.1") {
        std::printf("office load: refused, the server is not on 127.0.0.1\n");
        return 1;
    }
    const int total = plan.Workstations * plan.Policies;
    std::printf("office load: %d workstations x %d policies; the server restarted %d times, "
                "frozen %d times for %.0f s; PostgreSQL on %s:%d\n",
                plan.Workstations, plan.Policies, plan.Restarts, plan.Freezes,
                static_cast<double>(plan.FreezeFor.count()) / 1000,
                connection->Host.toUtf8().constData(), connection->Port);
    std::fflush(stdout);

    std::vector<std::string> problems;
    std::vector<TFaultWindow> faults;
    std::vector<TIssuedPolicy> policies;
    int takenMeanwhile = 0, unanswered = 0;
    std::int64_t startNs = 0;
    TOfficeFindings findings;
    try {
        // Enough forms for every policy, and for those claims a fault leaves unanswered.
        const TOfficeRegister office(*connection, total + total / 5 + 100);
        const QTemporaryDir folder;
        std::vector<std::unique_ptr<TWorkstationProcess>> workstations;
        startNs = MonotonicNs();
        for (int i = 1; i <= plan.Workstations; ++i) {
            workstations.push_back(std::make_unique<TWorkstationProcess>(i, plan, folder.path()));
        }
        const auto issued = [&] {
            int sum = 0;
            for (const auto& w : workstations) {
                sum += w->Issued();
            }
            return sum;
        };
        std::vector<TFault> kinds(static_cast<std::size_t>(plan.Restarts), TFault::Restart);
        kinds.insert(kinds.end(), static_cast<std::size_t>(plan.Freezes), TFault::Freeze);
        // The faults spread evenly over the policies issued.
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            const int due =
                static_cast<int>(static_cast<long long>(total) * static_cast<long long>(k + 1) /
                                 static_cast<long long>(kinds.size() + 1));
            if (!RunEventsUntil([&] { return issued() >= due; }, plan.Limit)) {
                problems.push_back("the workstations stopped issuing before the " +
                                   std::string(FaultName(kinds[k])));
            }
            TFaultWindow fault{.Kind = kinds[k], .StartNs = MonotonicNs()};
            fault.Happened =
                kinds[k] == TFault::Restart ? RestartServer() : FreezeServer(plan.FreezeFor);
            fault.EndNs = MonotonicNs();
            if (!fault.Happened) {
                problems.push_back(std::string("the server's ") + FaultName(kinds[k]) + " failed");
            }
            faults.push_back(fault);
        }
        const bool ended = RunEventsUntil(
            [&] {
                return std::none_of(workstations.begin(), workstations.end(),
                                    [](const auto& w) { return w->Running(); });
            },
            plan.Limit + seconds(30));
        if (!ended) {
            problems.emplace_back("workstations still running at the limit, stopped");
        }
        for (std::size_t i = 0; i < workstations.size(); ++i) {
            if (!workstations[i]->GotThrough()) {
                problems.push_back("workstation " + std::to_string(i + 1) +
                                   " did not get through its policies");
            }
            try {
                TWorkstationFigures figures = ReadFigures(workstations[i]->FiguresPath());
                takenMeanwhile += figures.TakenMeanwhile;
                unanswered += figures.ClaimsUnanswered;
                policies.insert(policies.end(), figures.Policies.begin(), figures.Policies.end());
            } catch (const std::exception& e) {
                problems.emplace_back(e.what());
            }
        }
        workstations.clear();
        findings = CheckOffice(*connection, policies);
    } catch (const std::exception& e) {
        problems.emplace_back(e.what());
    }
    problems.insert(problems.end(), findings.Problems.begin(), findings.Problems.end());

    std::int64_t lastNs = startNs;
    std::vector<double> overall, outside;
    long long unheard = 0;
    for (TFaultWindow& fault : faults) {
        NoteDrain(fault, policies);
    }
    for (const TIssuedPolicy& p : policies) {
        if (p.DeliveredNs == 0) {
            ++unheard;
            continue;
        }
        lastNs = std::max(lastNs, p.DeliveredNs);
        const double latency = Seconds(p.DeliveredNs - p.PrintedNs);
        overall.push_back(latency);
        if (!DuringAFault(p, faults)) {
            outside.push_back(latency);
        }
    }
    if (unheard > 0) {
        problems.push_back(std::to_string(unheard) + " policies never heard to be in the register");
    }
    if (static_cast<int>(policies.size()) != total) {
        problems.push_back(std::to_string(policies.size()) + " policies issued of " +
                           std::to_string(total));
    }
    const double elapsed = Seconds(lastNs - startNs);
    std::printf("  issued %zu policies in %.1f s: %.0f policies/s (a form offered was taken "
                "meanwhile %d times; the register left %d calls of a print unanswered)\n",
                policies.size(), elapsed,
                elapsed > 0 ? static_cast<double>(policies.size()) / elapsed : 0.0, takenMeanwhile,
                unanswered);
    const double p99 = Percentile(outside, 99);
    std::printf("  print to register, outside the faults (%zu): p50 %.3f s, p99 %.3f s "
                "(bar %.3f) %s\n",
                outside.size(), Percentile(outside, 50), p99, kP99Bar,
                p99 < kP99Bar ? "ok" : "OVER");
    std::printf("  print to register, overall (%zu):             p50 %.3f s, p99 %.3f s, "
                "longest %.3f s\n",
                overall.size(), Percentile(overall, 50), Percentile(overall, 99),
                Percentile(overall, 100));
    bool drained = true;
    for (std::size_t k = 0; k < faults.size(); ++k) {
        const TFaultWindow& f = faults[k];
        const bool within = f.DrainS < kDrainBar;
        drained = drained && within;
        std::printf("  %s %zu: server away %.1f s, backlog of %lld drained %.1f s after "
                    "(bar %.0f) %s\n",
                    FaultName(f.Kind), k + 1, Seconds(f.EndNs - f.StartNs), f.Backlog, f.DrainS,
                    kDrainBar, within ? "ok" : "OVER");
    }
    std::printf("  register: %lld policies; forms: %lld issued, %lld in stock\n", findings.Policies,
                findings.FormsIssued, findings.FormsInStock);
    for (const std::string& problem : problems) {
        std::printf("  FAULT: %s\n", problem.c_str());
    }
    const bool passed = problems.empty() && p99 < kP99Bar && drained;
    std::printf("  %s\n", passed ? "nothing lost or doubled, every bar met" : "FAILED");
    return passed ? 0 : 1;
}
