#pragma once

#include "layout/page_one.h"
#include "policy/policy_input.h"
#include "register/policy_record.h"

#include <string>

// Who prints a policy, on which computer and to which printer, as the register names them.
struct TIssuePlace {
    std::u16string Operator{}, Workstation{}, Printer{};
};

// The form a policy is printed on, as the register keeps it; empty in an office that keeps none.
struct TIssuedForm {
    std::u16string Series{}, Number{};
};

// The register's record of page one as it is sent to the printer: what the operator typed, what
// the page prints, who prints it where and when (UTC, ISO 8601), under the policy's id.
TPolicyRecord IssuedRecord(const TPolicyInput& input, const TPageOneInput& page,
                           const TIssuePlace& place, const TIssuedForm& form, std::string uid,
                           std::string printedAtUtc);
