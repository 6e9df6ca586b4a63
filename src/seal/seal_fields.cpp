#include "seal_fields.h"

#include "policy/text_encoding.h"
#include "register/policy_record.h"
#include "register/register_view.h"
#include "renewals/taxpayer_number.h"

#include <charconv>
#include <chrono>

namespace {

using namespace std::chrono;

enum TKey : std::int64_t {
    kFormat = 0,
    kPolicyId = 1,
    kSeries = 2,
    kNumber = 3,
    kNotary = 4,
    kTaxpayer = 5,
    kTerritory = 6,
    kSum = 7,
    kPremium = 8,
    kStart = 9,
    kEnd = 10,
    kIssue = 11,
    kInsurer = 12,
    kWorkstation = 13,
    kPrintedAt = 14,
};
constexpr std::uint64_t kFormatVersion = 1;

const TCbor& Required(const std::optional<TCbor>& value) {
    if (!value) {
        throw TSealMalformed("a field of the seal is missing");
    }
    return *value;
}

std::uint64_t Tiyin(std::u16string_view grouped) {
    const std::optional<std::int64_t> tiyin = FigureTiyin(grouped);
    if (!tiyin || *tiyin < 0) {
        throw TSealMalformed("a figure a seal cannot hold");
    }
    return static_cast<std::uint64_t>(*tiyin);
}

std::int64_t SecondsOf(const std::string& utc) {
    // "2026-12-15T10:04:09Z"
    const year_month_day day = DateFromIso(std::string_view(utc).substr(0, 10));
    const int h = utc.size() >= 19 ? DigitsAt(utc, 11, 2) : -1;
    const int m = utc.size() >= 19 ? DigitsAt(utc, 14, 2) : -1;
    const int s = utc.size() >= 19 ? DigitsAt(utc, 17, 2) : -1;
    if (!day.ok() || h < 0 || m < 0 || s < 0) {
        throw TSealMalformed("a printing time a seal cannot hold");
    }
    return (sys_days(day).time_since_epoch() + hours(h) + minutes(m) + seconds(s)) / 1s;
}

} // namespace

std::uint32_t DateNumber(year_month_day date) {
    return static_cast<std::uint32_t>(static_cast<int>(date.year()) * 10000 +
                                      static_cast<int>(static_cast<unsigned>(date.month())) * 100 +
                                      static_cast<int>(static_cast<unsigned>(date.day())));
}

year_month_day NumberDate(std::uint64_t number) {
    const year_month_day date{year(static_cast<int>(number / 10000)),
                              month(static_cast<unsigned>(number / 100 % 100)),
                              day(static_cast<unsigned>(number % 100))};
    if (number > 99991231 || !date.ok()) {
        throw TSealMalformed("not a date");
    }
    return date;
}

std::string UidText(const std::array<std::uint8_t, 16>& id) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < id.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += kHex[id[i] >> 4];
        text += kHex[id[i] & 0xF];
    }
    return text;
}

std::optional<std::array<std::uint8_t, 16>> UidBytes(std::string_view uid) {
    std::array<std::uint8_t, 16> id{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < uid.size(); ++i) {
        if (uid[i] == '-' && (i == 8 || i == 13 || i == 18 || i == 23)) {
            continue;
        }
        if (n == 32) {
            return std::nullopt;
        }
        unsigned v = 0;
        const auto [end, error] = std::from_chars(uid.data() + i, uid.data() + i + 1, v, 16);
        if (error != std::errc() || end != uid.data() + i + 1) {
            return std::nullopt;
        }
        id[n / 2] = static_cast<std::uint8_t>(id[n / 2] | (n % 2 == 0 ? v << 4 : v));
        ++n;
    }
    if (n != 32 || uid.size() != 36) {
        return std::nullopt;
    }
    return id;
}

TSealFields SealFieldsOf(const TPolicyRecord& r) {
    const std::optional<std::array<std::uint8_t, 16>> id = UidBytes(r.Uid);
    if (!id || (r.Territory != TTerritory::City && r.Territory != TTerritory::District)) {
        throw TSealMalformed("a record a seal cannot hold");
    }
    return {.PolicyId = *id,
            .FormSeries = ToUtf8(r.FormSeries),
            .FormNumber = ToUtf8(r.FormNumber),
            .NotaryName = ToUtf8(r.NotaryName),
            .TaxpayerNumber = ToUtf8(TaxpayerNumber(r.NotaryRequisites)
                                         .value_or(TaxpayerNumber(r.NotaryName).value_or(u""))),
            .Territory = static_cast<int>(r.Territory),
            .SumTiyin = Tiyin(r.SumDisplay),
            .PremiumTiyin = Tiyin(r.PremiumDisplay),
            .Start = r.StartDate,
            .End = r.EndDate,
            .Issue = r.IssueDate,
            .Insurer = ToUtf8(r.InsurerNameLine),
            .Workstation = ToUtf8(r.Workstation),
            .PrintedAt = SecondsOf(r.PrintedAtUtc)};
}

TBytes EncodeSealFields(const TSealFields& f) {
    std::vector<std::pair<std::int64_t, TCbor>> map;
    map.emplace_back(kFormat, CborInt(kFormatVersion));
    map.emplace_back(kPolicyId, CborBytes(f.PolicyId));
    map.emplace_back(kSeries, CborText(f.FormSeries));
    map.emplace_back(kNumber, CborText(f.FormNumber));
    map.emplace_back(kNotary, CborText(f.NotaryName));
    map.emplace_back(kTaxpayer, CborText(f.TaxpayerNumber));
    map.emplace_back(kTerritory, CborInt(f.Territory));
    map.emplace_back(kSum, CborInt(static_cast<std::int64_t>(f.SumTiyin)));
    map.emplace_back(kPremium, CborInt(static_cast<std::int64_t>(f.PremiumTiyin)));
    map.emplace_back(kStart, CborInt(DateNumber(f.Start)));
    map.emplace_back(kEnd, CborInt(DateNumber(f.End)));
    map.emplace_back(kIssue, CborInt(DateNumber(f.Issue)));
    map.emplace_back(kInsurer, CborText(f.Insurer));
    map.emplace_back(kWorkstation, CborText(f.Workstation));
    map.emplace_back(kPrintedAt, CborInt(f.PrintedAt));
    return Serialize(CborMap(std::move(map)));
}

TSealFields DecodeSealFields(std::span<const std::uint8_t> payload) {
    const TCbor map = ParseCbor(payload);
    if (CborMapSize(map) != kPrintedAt + 1) {
        throw TSealMalformed("a seal with other fields than the format's");
    }
    const auto get = [&map](std::int64_t key) { return CborValue(map, key); };
    if (CborUint(Required(get(kFormat))) != kFormatVersion) {
        throw TSealMalformed("a seal of another format");
    }
    const TBytes id = CborBytesOf(Required(get(kPolicyId)));
    if (id.size() != 16) {
        throw TSealMalformed("a policy id is 16 bytes");
    }
    TSealFields f;
    std::copy(id.begin(), id.end(), f.PolicyId.begin());
    f.FormSeries = CborTextOf(Required(get(kSeries)));
    f.FormNumber = CborTextOf(Required(get(kNumber)));
    f.NotaryName = CborTextOf(Required(get(kNotary)));
    f.TaxpayerNumber = CborTextOf(Required(get(kTaxpayer)));
    if (!f.TaxpayerNumber.empty() &&
        (f.TaxpayerNumber.size() != 9 ||
         f.TaxpayerNumber.find_first_not_of("0123456789") != std::string::npos)) {
        throw TSealMalformed("a taxpayer number is nine digits");
    }
    const std::uint64_t territory = CborUint(Required(get(kTerritory)));
    if (territory > 1) {
        throw TSealMalformed("a territory outside the list");
    }
    f.Territory = static_cast<int>(territory);
    f.SumTiyin = CborUint(Required(get(kSum)));
    f.PremiumTiyin = CborUint(Required(get(kPremium)));
    f.Start = NumberDate(CborUint(Required(get(kStart))));
    f.End = NumberDate(CborUint(Required(get(kEnd))));
    f.Issue = NumberDate(CborUint(Required(get(kIssue))));
    f.Insurer = CborTextOf(Required(get(kInsurer)));
    f.Workstation = CborTextOf(Required(get(kWorkstation)));
    f.PrintedAt = static_cast<std::int64_t>(CborUint(Required(get(kPrintedAt))));
    return f;
}
