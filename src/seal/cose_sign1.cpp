#include "cose_sign1.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kCoseSign1Tag = 18;
constexpr std::uint8_t kCoseSign1TagByte = 0xC0 | kCoseSign1Tag;
constexpr std::int64_t kAlgorithm = 1;
constexpr std::int64_t kKid = 4;
constexpr std::int64_t kEdDsa = -8;

// What the signature covers: ["Signature1", protected, external data (none), payload].
TBytes ToBeSigned(const TBytes& protectedHeader, const TBytes& payload) {
    std::vector<TCbor> items;
    items.push_back(CborText("Signature1"));
    items.push_back(CborBytes(protectedHeader));
    items.push_back(CborBytes({}));
    items.push_back(CborBytes(payload));
    return Serialize(CborArray(std::move(items)));
}

} // namespace

TCoseSign1 SignCose(const TSigningKey& key, TBytes payload, std::optional<TBytes> kid,
                    std::optional<TBytes> certificate) {
    std::vector<std::pair<std::int64_t, TCbor>> algorithm;
    algorithm.emplace_back(kAlgorithm, CborInt(kEdDsa));
    TCoseSign1 message{.Protected = Serialize(CborMap(std::move(algorithm))),
                       .Kid = std::move(kid),
                       .Certificate = std::move(certificate),
                       .Payload = std::move(payload)};
    message.Signature = key.Sign(ToBeSigned(message.Protected, message.Payload));
    return message;
}

TBytes EncodeCose(const TCoseSign1& message) {
    std::vector<std::pair<std::int64_t, TCbor>> unprotected;
    // Deterministic order: the negative key sorts after the positive in CBOR's byte order.
    if (message.Kid) {
        unprotected.emplace_back(kKid, CborBytes(*message.Kid));
    }
    if (message.Certificate) {
        unprotected.emplace_back(kCertificateHeader, CborBytes(*message.Certificate));
    }
    std::vector<TCbor> items;
    items.push_back(CborBytes(message.Protected));
    items.push_back(CborMap(std::move(unprotected)));
    items.push_back(CborBytes(message.Payload));
    items.push_back(CborBytes(message.Signature));
    return Serialize(CborTagged(kCoseSign1Tag, CborArray(std::move(items))));
}

TCoseSign1 DecodeCose(std::span<const std::uint8_t> bytes) {
    // The tag in its one-byte form, as a deterministic encoding writes it; the message itself
    // after it. (Debian's libcbor 0.8 does not read a tag of this number back.)
    if (bytes.empty() || bytes[0] != kCoseSign1TagByte) {
        throw TSealMalformed("not a tagged COSE_Sign1");
    }
    const std::vector<TCbor> items = CborItems(ParseCbor(bytes.subspan(1)));
    if (items.size() != 4) {
        throw TSealMalformed("a COSE_Sign1 has four parts");
    }
    TCoseSign1 message;
    message.Protected = CborBytesOf(items[0]);
    message.Payload = CborBytesOf(items[2]);
    const TCbor header = ParseCbor(message.Protected);
    const std::optional<TCbor> algorithm = CborValue(header, kAlgorithm);
    if (CborMapSize(header) != 1 || !algorithm || CborInteger(*algorithm) != kEdDsa) {
        throw TSealMalformed("not signed with EdDSA");
    }
    // Nothing in the unprotected header but what the format puts there.
    if (CborMapSize(items[1]) != (CborValue(items[1], kKid) ? 1u : 0u) +
                                     (CborValue(items[1], kCertificateHeader) ? 1u : 0u)) {
        throw TSealMalformed("an unprotected header the format does not have");
    }
    if (const std::optional<TCbor> kid = CborValue(items[1], kKid)) {
        message.Kid = CborBytesOf(*kid);
    }
    if (const std::optional<TCbor> certificate = CborValue(items[1], kCertificateHeader)) {
        message.Certificate = CborBytesOf(*certificate);
    }
    const TBytes signature = CborBytesOf(items[3]);
    if (signature.size() != message.Signature.size()) {
        throw TSealMalformed("an Ed25519 signature is 64 bytes");
    }
    std::copy(signature.begin(), signature.end(), message.Signature.begin());
    return message;
}

bool SignedBy(const TCoseSign1& message, const TPublicKey& key) {
    return Verifies(key, ToBeSigned(message.Protected, message.Payload), message.Signature);
}
