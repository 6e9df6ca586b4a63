/*
 * Turns stored UTC times into the workstation's local time and day. InstantFromIso stands in front
 * of every conversion: a time it refuses comes back as stored from the text functions and as a
 * date that is not ok() from LocalPrintDay. The offset is asked for the instant being shown, not
 * for now, so a winter print read in summer keeps its winter offset.
 */
#include "print_time.h"

#include <cstdlib>

std::optional<std::chrono::sys_seconds> InstantFromIso(std::string_view utc) {
    using namespace std::chrono;
    if (utc.size() != 20 || utc[4] != '-' || utc[7] != '-' || utc[10] != 'T' || utc[13] != ':' ||
        utc[16] != ':' || utc[19] != 'Z') {
        return std::nullopt;
    }
    const year_month_day date = DateFromIso(utc.substr(0, 10));
    const int h = DigitsAt(utc, 11, 2);
    const int m = DigitsAt(utc, 14, 2);
    const int s = DigitsAt(utc, 17, 2);
    // date.ok() catches days such as 30 February, which DateFromIso lets through. A leap second,
    // :60, is refused too.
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
    // The day is taken after the offset is added, so 23:30Z at +05:00 becomes 04:30 on the next
    // day. Rounding down keeps the time of day from going negative, even before 1970.
    const sys_days day = floor<days>(local);
    const hh_mm_ss<seconds> time(local - day);
    const auto offsetMinutes = static_cast<int>(duration_cast<minutes>(offset).count());
    std::string shown = IsoDate(year_month_day(day));
    shown += 'T';
    AppendPadded(shown, time.hours().count(), 2);
    shown += ':';
    AppendPadded(shown, time.minutes().count(), 2);
    shown += ':';
    AppendPadded(shown, time.seconds().count(), 2);
    // The sign is written once and the parts come from the absolute value: -210 minutes gives
    // "-03:30", where dividing the signed number would put a second minus on the minutes.
    shown += offsetMinutes < 0 ? '-' : '+';
    AppendPadded(shown, std::abs(offsetMinutes) / 60, 2);
    shown += ':';
    AppendPadded(shown, std::abs(offsetMinutes) % 60, 2);
    return shown;
}

std::string ShortLocalTime(std::string_view utc, const TUtcOffsetAt& offsetAt) {
    // An unreadable text has to leave here, as it may be too short to have the position 10 written
    // below.
    if (!InstantFromIso(utc)) {
        return std::string(utc);
    }
    // "2026-12-15T15:04:09+05:00" to its first sixteen characters, the date and the time apart.
    std::string shown = LocalTime(utc, offsetAt).substr(0, 16);
    shown[10] = ' ';
    return shown;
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
    // Can differ from the UTC day by one, so filtering by day has to use this and not the stored
    // text.
    return year_month_day(floor<days>(*instant + offsetAt(*instant)));
}
