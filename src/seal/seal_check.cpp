#include "seal_check.h"

#include "base45.h"

#include <algorithm>
#include <optional>

namespace {

constexpr std::string_view kPrefix = "NP1:";

// The day of a time in seconds since 1970 UTC, as days since then; nothing for a time outside
// the years a date is written in (1 to 9999).
std::optional<std::int64_t> DayOf(std::int64_t secondsUtc) {
    constexpr std::int64_t kLatest = 253402300799; // 9999-12-31T23:59:59Z
    if (secondsUtc < 0 || secondsUtc > kLatest) {
        return std::nullopt;
    }
    return secondsUtc / 86400;
}

std::int64_t DaysOf(std::chrono::year_month_day date) {
    return std::chrono::sys_days(date).time_since_epoch().count();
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
        if (!seal.Certificate || !seal.Kid) {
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
    const std::optional<std::int64_t> printed = DayOf(reading.Fields->PrintedAt);
    if (!SignedBy(seal, holder.Key) || seal.Kid != holder.Serial || !printed ||
        *printed < DaysOf(holder.From) || *printed > DaysOf(holder.To) ||
        reading.Fields->Workstation != holder.Workstation) {
        return reading;
    }
    reading.Verdict = registered && *registered != *reading.Fields ? TSealVerdict::Altered
                                                                   : TSealVerdict::Genuine;
    return reading;
}
