#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// One policy a workstation of the office load issued: its uid, the number of the form it was
// printed on, when it was printed and when the workstation heard the register had it (the
// machine's monotonic clock, which every process of the run shares; 0 when it never heard).
struct TIssuedPolicy {
    std::string Uid;
    std::int64_t FormNumber = 0;
    std::int64_t PrintedNs = 0;
    std::int64_t DeliveredNs = 0;
};

// What a workstation hands the coordinator: every policy it printed, how often a form it was
// offered went to another workstation first, how often the register left a claim unanswered (the
// operator pressed print again), and whether it got through its policies.
struct TWorkstationFigures {
    std::vector<TIssuedPolicy> Policies;
    int TakenMeanwhile = 0;
    int ClaimsUnanswered = 0;
    bool Complete = false;
};

// The machine's monotonic clock, in nanoseconds.
std::int64_t MonotonicNs();

// One line a policy, after a line of the counts. Throws std::runtime_error naming the file.
void WriteFigures(const QString& path, const TWorkstationFigures& figures);
TWorkstationFigures ReadFigures(const QString& path);

// The nearest-rank percentile `p` (0–100) of the values; 0 of none.
double Percentile(std::vector<double> values, double p);
