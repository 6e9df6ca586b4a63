#pragma once

#include "alignment_measure/grey_picture.h"
#include "policy/choices.h"
#include "register/policy_record.h"
#include "seal/seal_check.h"

#include <QString>

#include <functional>
#include <optional>

// A policy checked from a scan or a photo of it: what its seal says, checked with the insurer's
// key and revocation list installed on this workstation, and the register's record of the same
// policy when it has one.
struct TPolicyCheck {
    TSealReading Reading;
    std::optional<TPolicyRecord> Registered;
};

// The register's record of a policy by its uid; nothing when it has none.
using TRecordByUid = std::function<std::optional<TPolicyRecord>(const std::string& uid)>;

// Throws std::runtime_error when the workstation has no insurer's key to check with.
TPolicyCheck CheckPolicyPicture(const TGreyPicture& picture, const TRecordByUid& registered);

// The verdict, the seal's fields and the register's record, as the box and the command line say
// them.
QString PolicyCheckReport(const TPolicyCheck& check, TLanguage language);
