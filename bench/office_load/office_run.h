#pragma once

#include <chrono>

// The size of an office load run and the faults its server meets.
struct TOfficePlan {
    int Workstations = 20;
    int Policies = 500;
    int Restarts = 2;
    int Freezes = 1;
    std::chrono::milliseconds FreezeFor{15000};
    // How long the workstations may take at most.
    std::chrono::seconds Limit{600};
};

// Runs the office on the tests' PostgreSQL cluster (NOTARY_TEST_PG_*): a register of its own,
// the workstations as processes of this program, the server restarted and frozen while they
// issue; then checks the register and prints the figures against their bars. 0 when every bar
// is met and nothing is lost or doubled, 1 otherwise, 77 when there is no cluster to run on
// (except in CI, where that is 1).
int RunOffice(const TOfficePlan& plan);
