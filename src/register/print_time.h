#pragma once

#include "policy_record.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The register keeps when a policy was printed in UTC, the same for every workstation of an
// office; the operator reads and filters it in the workstation's local time. The offset of that
// time from UTC at an instant comes from the desktop (it changes with summer time).
using TUtcOffsetAt = std::function<std::chrono::seconds(std::chrono::sys_seconds)>;

// The instant of "2026-12-15T10:04:09Z"; nothing for any other text.
std::optional<std::chrono::sys_seconds> InstantFromIso(std::string_view utc);

// "2026-12-15T15:04:09+05:00": ISO 8601 in local time with its offset. A time that cannot be read
// is given as it is stored.
std::string LocalTime(std::string_view utc, const TUtcOffsetAt& offsetAt);
std::string LocalPrintTime(const TPolicyRecord& record, const TUtcOffsetAt& offsetAt);
// "2026-12-15 15:04": the local time as a message gives it, to the minute.
std::string ShortLocalTime(std::string_view utc, const TUtcOffsetAt& offsetAt);

// The local calendar day of the print; a day that is not ok() when the time cannot be read.
std::chrono::year_month_day LocalPrintDay(const TPolicyRecord& record,
                                          const TUtcOffsetAt& offsetAt);
