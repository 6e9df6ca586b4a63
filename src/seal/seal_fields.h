#pragma once

#include "cbor_item.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

struct TPolicyRecord;

// What a seal says of its policy, as the seal's payload holds it (texts in UTF-8).
struct TSealFields {
    std::array<std::uint8_t, 16> PolicyId{};
    std::string FormSeries, FormNumber, NotaryName, TaxpayerNumber;
    int Territory = 0;
    std::uint64_t SumTiyin = 0, PremiumTiyin = 0;
    std::chrono::year_month_day Start{}, End{}, Issue{};
    std::string Insurer, Workstation;
    std::int64_t PrintedAt = 0; // seconds since 1970 UTC
    friend bool operator==(const TSealFields&, const TSealFields&) = default;
};

// The seal's fields of a record as it is printed; the taxpayer number as the register keys its
// notary by it: in the requisites, or else in the name's line. Throws TSealMalformed for a record
// that has no uid, a territory or figures a seal cannot hold.
TSealFields SealFieldsOf(const TPolicyRecord& record);

// The payload's bytes, and back; reading throws TSealMalformed.
TBytes EncodeSealFields(const TSealFields& fields);
TSealFields DecodeSealFields(std::span<const std::uint8_t> payload);

// The uid as the register keeps it ("5d0c6f4e-0f57-…") from its 16 bytes, and back (nothing for
// a text that is not one).
std::string UidText(const std::array<std::uint8_t, 16>& id);
std::optional<std::array<std::uint8_t, 16>> UidBytes(std::string_view uid);

// YYYYMMDD as a number, and back.
std::uint32_t DateNumber(std::chrono::year_month_day date);
std::chrono::year_month_day NumberDate(std::uint64_t number);
