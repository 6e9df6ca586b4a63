#include "seal_check.h"

#include "base45.h"

#include <algorithm>

namespace {

constexpr std::string_view kPrefix = "NP1:";

std::chrono::year_month_day DayOf(std::int64_t secondsUtc) {
    return std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(
        std::chrono::sys_seconds(std::chrono::seconds(secondsUtc))));
}

} // namespace

std::string MakeSeal(const TSealFields& fields, const TSigningKey& workstationKey,
                     std::span<const std::uint8_t> certificate) {
    const TReadCertificate read = ReadCertificate(certificate);
    const TCoseSign1 seal =
        SignCose(workstationKey, EncodeSealFields(fields), read.Certificate.Serial,
                 TBytes(certificate.begin(), certificate.end()));
    return std::string(kPrefix) + Base45Encode(EncodeCose(seal));
}

bool IsSealText(std::string_view text) {
    return text.starts_with(kPrefix);
}

TSealReading CheckSeal(std::string_view text, const TPublicKey& insurer,
                       const std::vector<TBytes>& revoked,
                       const std::optional<TSealFields>& registered) {
    TSealReading reading;
    if (!IsSealText(text)) {
        return reading;
    }
    const std::optional<TBytes> bytes = Base45Decode(text.substr(kPrefix.size()));
    if (!bytes || bytes->empty()) {
        return reading;
    }
    reading.Verdict = TSealVerdict::Forged;
    TCoseSign1 seal;
    TReadCertificate certificate;
    try {
        seal = DecodeCose(*bytes);
        reading.Fields = DecodeSealFields(seal.Payload);
        if (!seal.Certificate) {
            return reading;
        }
        certificate = ReadCertificate(*seal.Certificate);
    } catch (const TSealMalformed&) {
        return reading;
    }
    reading.Certificate = certificate.Certificate;
    if (!SignedBy(certificate.Message, insurer)) {
        reading.Verdict = TSealVerdict::UnknownIssuer;
        return reading;
    }
    const TWorkstationCertificate& holder = certificate.Certificate;
    if (std::find(revoked.begin(), revoked.end(), holder.Serial) != revoked.end()) {
        reading.Verdict = TSealVerdict::Revoked;
        return reading;
    }
    const std::chrono::year_month_day printed = DayOf(reading.Fields->PrintedAt);
    if (!SignedBy(seal, holder.Key) || seal.Kid != holder.Serial ||
        std::chrono::sys_days(printed) < std::chrono::sys_days(holder.From) ||
        std::chrono::sys_days(printed) > std::chrono::sys_days(holder.To)) {
        return reading;
    }
    reading.Verdict = registered && *registered != *reading.Fields ? TSealVerdict::Altered
                                                                   : TSealVerdict::Genuine;
    return reading;
}
