#pragma once

#include "load_figures.h"
#include "register_store/connection/register_connection.h"

#include <string>
#include <vector>

// What the register holds after the office load, against what the workstations say they issued:
// each policy exactly once, on the form it was printed on, with its "recorded" history line; every
// form of the batch either carried by exactly one policy or back in stock; no record nobody
// issued. Each fault found is one line of Problems (the first few of each kind, then how many).
struct TOfficeFindings {
    std::vector<std::string> Problems;
    long long Policies = 0, FormsIssued = 0, FormsInStock = 0;
};

// Throws std::runtime_error when the register cannot be read.
TOfficeFindings CheckOffice(const TRegisterConnection& connection,
                            const std::vector<TIssuedPolicy>& issued);
