#pragma once

#include "certificate.h"
#include "seal_fields.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The QR code's text of a policy's seal: "NP1:" and the base45 of the COSE_Sign1 of its fields,
// signed by the workstation's key, with the workstation's certificate.
std::string MakeSeal(const TSealFields& fields, const TSigningKey& workstationKey,
                     std::span<const std::uint8_t> certificate);

// What a seal is found to be, in the order it is checked in: see docs/seal.md.
enum class TSealVerdict { Genuine, NoSeal, Forged, Altered, UnknownIssuer, Revoked };

struct TSealReading {
    TSealVerdict Verdict = TSealVerdict::NoSeal;
    // What the seal says, whenever it could be read, for the operator to compare with the paper.
    std::optional<TSealFields> Fields;
    std::optional<TWorkstationCertificate> Certificate;
};

// Whether the text is a seal's at all.
bool IsSealText(std::string_view text);

// Checks the seal against the insurer's key and the serials revoked; a genuine seal whose fields
// differ from `registered` (the register's record of the same policy, when there is one) is
// altered.
TSealReading CheckSeal(std::string_view text, const TPublicKey& insurer,
                       const std::vector<TBytes>& revoked,
                       const std::optional<TSealFields>& registered = std::nullopt);
