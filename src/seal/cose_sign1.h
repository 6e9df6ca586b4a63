#pragma once

#include "cbor_item.h"
#include "signing_key.h"

#include <optional>

// A COSE_Sign1 message (RFC 9052) signed with EdDSA: the seal, a workstation's certificate, a
// request for one and the revocation list are each one.
struct TCoseSign1 {
    // The protected header as it was signed: the encoding of { 1: -8 }.
    TBytes Protected;
    // The unprotected header's kid (4) and the certificate it carries (-65537), when it has them.
    std::optional<TBytes> Kid;
    std::optional<TBytes> Certificate;
    TBytes Payload;
    TSignature Signature{};
};

inline constexpr std::int64_t kCertificateHeader = -65537;

// The message signed by `key`, with the unprotected header's kid and certificate when given.
TCoseSign1 SignCose(const TSigningKey& key, TBytes payload, std::optional<TBytes> kid = {},
                    std::optional<TBytes> certificate = {});
// The tagged message's bytes.
TBytes EncodeCose(const TCoseSign1& message);
// Throws TSealMalformed for bytes that are not a tagged COSE_Sign1 with EdDSA.
TCoseSign1 DecodeCose(std::span<const std::uint8_t> bytes);
// Whether the message's signature is `key`'s.
bool SignedBy(const TCoseSign1& message, const TPublicKey& key);
