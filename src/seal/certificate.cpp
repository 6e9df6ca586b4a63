#include "certificate.h"

#include "seal_fields.h"

#include <algorithm>

namespace {

enum TKey : std::int64_t { kSerial = 1, kName = 2, kKey = 3, kFrom = 4, kTo = 5 };
enum TListKey : std::int64_t { kSignedAt = 1, kSerials = 2 };

constexpr std::size_t kSerialBytes = 8;

const TCbor& Required(const std::optional<TCbor>& value) {
    if (!value) {
        throw TSealMalformed("a field of the certificate is missing");
    }
    return *value;
}

TPublicKey KeyOf(const TCbor& item) {
    const TBytes bytes = CborBytesOf(item);
    TPublicKey key{};
    if (bytes.size() != key.size()) {
        throw TSealMalformed("an Ed25519 key is 32 bytes");
    }
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

} // namespace

TBytes MakeCertificateRequest(const TSigningKey& workstationKey, const std::string& workstation) {
    std::vector<std::pair<std::int64_t, TCbor>> map;
    map.emplace_back(kName, CborText(workstation));
    map.emplace_back(kKey, CborBytes(workstationKey.Public()));
    return EncodeCose(SignCose(workstationKey, Serialize(CborMap(std::move(map)))));
}

TCertificateRequest ReadCertificateRequest(std::span<const std::uint8_t> bytes) {
    const TCoseSign1 message = DecodeCose(bytes);
    const TCbor map = ParseCbor(message.Payload);
    TCertificateRequest request{.Workstation = CborTextOf(Required(CborValue(map, kName))),
                                .Key = KeyOf(Required(CborValue(map, kKey)))};
    if (!SignedBy(message, request.Key)) {
        throw TSealMalformed("a request not signed by the key it asks for");
    }
    return request;
}

TBytes Certify(const TSigningKey& insurer, const TCertificateRequest& request,
               std::chrono::year_month_day from, std::chrono::year_month_day to) {
    std::vector<std::pair<std::int64_t, TCbor>> map;
    map.emplace_back(kSerial, CborBytes(RandomBytes(kSerialBytes)));
    map.emplace_back(kName, CborText(request.Workstation));
    map.emplace_back(kKey, CborBytes(request.Key));
    map.emplace_back(kFrom, CborInt(DateNumber(from)));
    map.emplace_back(kTo, CborInt(DateNumber(to)));
    return EncodeCose(SignCose(insurer, Serialize(CborMap(std::move(map)))));
}

TReadCertificate ReadCertificate(std::span<const std::uint8_t> bytes) {
    TReadCertificate read;
    read.Message = DecodeCose(bytes);
    if (read.Message.Kid || read.Message.Certificate) {
        throw TSealMalformed("a certificate's unprotected header is empty");
    }
    const TCbor map = ParseCbor(read.Message.Payload);
    if (CborMapSize(map) != kTo) {
        throw TSealMalformed("a certificate with other fields than the format's");
    }
    read.Certificate = {.Serial = CborBytesOf(Required(CborValue(map, kSerial))),
                        .Workstation = CborTextOf(Required(CborValue(map, kName))),
                        .Key = KeyOf(Required(CborValue(map, kKey))),
                        .From = NumberDate(CborUint(Required(CborValue(map, kFrom)))),
                        .To = NumberDate(CborUint(Required(CborValue(map, kTo))))};
    if (read.Certificate.Serial.size() != kSerialBytes) {
        throw TSealMalformed("a certificate's serial is 8 bytes");
    }
    return read;
}

TBytes MakeRevocationList(const TSigningKey& insurer, const std::vector<TBytes>& serials,
                          std::int64_t signedAt) {
    std::vector<TCbor> items;
    for (const TBytes& serial : serials) {
        items.push_back(CborBytes(serial));
    }
    std::vector<std::pair<std::int64_t, TCbor>> map;
    map.emplace_back(kSignedAt, CborInt(signedAt));
    map.emplace_back(kSerials, CborArray(std::move(items)));
    return EncodeCose(SignCose(insurer, Serialize(CborMap(std::move(map)))));
}

std::vector<TBytes> RevokedSerials(std::span<const std::uint8_t> list, const TPublicKey& insurer) {
    const TCoseSign1 message = DecodeCose(list);
    if (!SignedBy(message, insurer)) {
        throw TSealMalformed("a revocation list the insurer did not sign");
    }
    const TCbor map = ParseCbor(message.Payload);
    if (CborMapSize(map) != kSerials) {
        throw TSealMalformed("a revocation list with other fields than the format's");
    }
    CborUint(Required(CborValue(map, kSignedAt)));
    std::vector<TBytes> serials;
    for (const TCbor& serial : CborItems(Required(CborValue(map, kSerials)))) {
        serials.push_back(CborBytesOf(serial));
    }
    return serials;
}
