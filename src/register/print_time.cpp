#include "print_time.h"

#include <cstdlib>

namespace {

// Two or four digits at `at`, or -1.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

void AppendPadded(std::string& out, long long value, std::size_t width) {
    std::string digits = std::to_string(value);
    out.append(digits.size() < width ? width - digits.size() : 0, '0');
    out += digits;
}

} // namespace

std::optional<std::chrono::sys_seconds> InstantFromIso(std::string_view utc) {
    using namespace std::chrono;
    if (utc.size() != 20 || utc[4] != '-' || utc[7] != '-' || utc[10] != 'T' || utc[13] != ':' ||
        utc[16] != ':' || utc[19] != 'Z') {
        return std::nullopt;
    }
    const year_month_day date = DateFromIso(utc.substr(0, 10));
    const int h = Digits(utc, 11, 2);
    const int m = Digits(utc, 14, 2);
    const int s = Digits(utc, 17, 2);
    if (!date.ok() || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) {
        return std::nullopt;
    }
    return sys_days(date) + hours(h) + minutes(m) + seconds(s);
}

std::string LocalTime(std::string_view utc, const TUtcOffsetAt& offsetAt) {
    using namespace std::chrono;
    const std::optional<sys_seconds> instant = InstantFromIso(utc);
    if (!instant) {
        return std::string(utc);
    }
    const seconds offset = offsetAt(*instant);
    const sys_seconds local = *instant + offset;
    const sys_days day = floor<days>(local);
    const hh_mm_ss<seconds> time(local - day);
    std::string out = IsoDate(year_month_day(day));
    out += 'T';
    AppendPadded(out, time.hours().count(), 2);
    out += ':';
    AppendPadded(out, time.minutes().count(), 2);
    out += ':';
    AppendPadded(out, time.seconds().count(), 2);
    const long long offsetMinutes = duration_cast<minutes>(offset).count();
    out += offsetMinutes < 0 ? '-' : '+';
    AppendPadded(out, std::llabs(offsetMinutes) / 60, 2);
    out += ':';
    AppendPadded(out, std::llabs(offsetMinutes) % 60, 2);
    return out;
}

std::string LocalPrintTime(const TPolicyRecord& record, const TUtcOffsetAt& offsetAt) {
    return LocalTime(record.PrintedAtUtc, offsetAt);
}

std::chrono::year_month_day LocalPrintDay(const TPolicyRecord& record,
                                          const TUtcOffsetAt& offsetAt) {
    using namespace std::chrono;
    const std::optional<sys_seconds> instant = InstantFromIso(record.PrintedAtUtc);
    if (!instant) {
        return year_month_day{};
    }
    return year_month_day(floor<days>(*instant + offsetAt(*instant)));
}
