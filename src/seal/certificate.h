#pragma once

#include "cose_sign1.h"

#include <chrono>
#include <string>
#include <vector>

// A workstation's key as the insurer certified it: the seal's kid is its serial.
struct TWorkstationCertificate {
    TBytes Serial;
    std::string Workstation;
    TPublicKey Key{};
    std::chrono::year_month_day From{}, To{};
};

// A workstation's request for a certificate, signed with the key it asks for.
struct TCertificateRequest {
    std::string Workstation;
    TPublicKey Key{};
};

TBytes MakeCertificateRequest(const TSigningKey& workstationKey, const std::string& workstation);
// Throws TSealMalformed for bytes that are not a request its key signed.
TCertificateRequest ReadCertificateRequest(std::span<const std::uint8_t> bytes);

// The certificate, a COSE_Sign1 by the insurer's key with a new random serial.
TBytes Certify(const TSigningKey& insurer, const TCertificateRequest& request,
               std::chrono::year_month_day from, std::chrono::year_month_day to);
// What a certificate says, and the message it is, whoever signed it. Throws TSealMalformed.
struct TReadCertificate {
    TCoseSign1 Message;
    TWorkstationCertificate Certificate;
};
TReadCertificate ReadCertificate(std::span<const std::uint8_t> bytes);

// The list of revoked certificates' serials, signed by the insurer at `signedAt` (seconds since
// 1970 UTC).
TBytes MakeRevocationList(const TSigningKey& insurer, const std::vector<TBytes>& serials,
                          std::int64_t signedAt);
// The serials of a list the insurer signed; throws TSealMalformed for one it did not.
std::vector<TBytes> RevokedSerials(std::span<const std::uint8_t> list, const TPublicKey& insurer);
