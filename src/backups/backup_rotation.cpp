/*
 * Names automatic backups by local time, reads that time back from a name, and picks the backups a
 * rotation drops. BackupMadeAt undoes BackupName to the second and gives nothing for a name of
 * another shape. BackupsToRemove sees only times and answers with indexes into its input, so the
 * caller's list must keep its order until they have been used.
 */
#include "backup_rotation.h"

#include "register/policy_record.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace {

using namespace std::chrono;

constexpr std::string_view kPrefix = "register-";
constexpr std::string_view kSuffix = ".sqlite";
// "2026-12-16-140512"
constexpr std::size_t kStampLength = 17;

constexpr std::size_t kDaysKept = 7;
constexpr std::size_t kWeeksKept = 4;
constexpr std::size_t kMonthsKept = 12;

local_days DayOf(local_seconds t) {
    return floor<days>(t);
}

// The Monday that begins the week of `day`.
local_days WeekOf(local_days day) {
    // Weekday subtraction counts round the week and gives 0 to 6 days: a Monday stays, a Sunday
    // goes back six days.
    return day - (weekday(day) - Monday);
}

// The first of the month stands for the month and carries its year, so December 2025 and December
// 2026 stay apart.
local_days MonthOf(local_days day) {
    const year_month_day date(day);
    return local_days(date.year() / date.month() / 1);
}

} // namespace

std::string BackupName(local_seconds made) {
    const local_days day = DayOf(made);
    const year_month_day date(day);
    const hh_mm_ss<seconds> time(made - day);
    std::string name(kPrefix);
    AppendPadded(name, static_cast<int>(date.year()), 4);
    name += '-';
    AppendPadded(name, static_cast<unsigned>(date.month()), 2);
    name += '-';
    AppendPadded(name, static_cast<unsigned>(date.day()), 2);
    name += '-';
    AppendPadded(name, time.hours().count(), 2);
    AppendPadded(name, time.minutes().count(), 2);
    AppendPadded(name, time.seconds().count(), 2);
    name += kSuffix;
    return name;
}

std::optional<local_seconds> BackupMadeAt(std::string_view name) {
    // The exact length is checked before anything else, which keeps the fixed positions read below
    // within the name.
    if (name.size() != kPrefix.size() + kStampLength + kSuffix.size() ||
        !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
        return std::nullopt;
    }
    const std::string_view stamp = name.substr(kPrefix.size(), kStampLength);
    if (stamp[4] != '-' || stamp[7] != '-' || stamp[10] != '-') {
        return std::nullopt;
    }
    const int y = DigitsAt(stamp, 0, 4), m = DigitsAt(stamp, 5, 2), d = DigitsAt(stamp, 8, 2);
    const int h = DigitsAt(stamp, 11, 2), mi = DigitsAt(stamp, 13, 2), s = DigitsAt(stamp, 15, 2);
    const year_month_day date{year(y), month(static_cast<unsigned>(m)),
                              day(static_cast<unsigned>(d))};
    // date.ok() refuses a day its month does not have, such as 2026-02-30.
    if (y < 0 || m < 0 || d < 0 || h < 0 || mi < 0 || s < 0 || !date.ok() || h > 23 || mi > 59 ||
        s > 59) {
        return std::nullopt;
    }
    return local_days(date) + hours(h) + minutes(mi) + seconds(s);
}

std::vector<std::size_t> BackupsToRemove(const std::vector<local_seconds>& made) {
    std::vector<std::size_t> newestFirst(made.size());
    std::iota(newestFirst.begin(), newestFirst.end(), std::size_t{0});
    // The sort is stable: of backups made in the same second, the one earlier in the input comes
    // first and is the one that can be kept.
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
                     [&made](std::size_t a, std::size_t b) { return made[a] > made[b]; });
    std::set<local_days> days, weeks, months;
    std::vector<std::size_t> removed;
    for (const std::size_t i : newestFirst) {
        const local_days day = DayOf(made[i]);
        // The newest of a period is the first of it met; a period counts among the latest while
        // fewer than kept have been met.
        const auto keeps = [](std::set<local_days>& seen, local_days period, std::size_t kept) {
            return seen.size() < kept && seen.insert(period).second;
        };
        // The single | runs all three calls, so a backup kept for its day also takes its week and
        // its month. With || the week and month sets would stay empty while the seven days fill,
        // and older backups would then be kept for periods that already have a newer one.
        const bool kept = keeps(days, day, kDaysKept) | keeps(weeks, WeekOf(day), kWeeksKept) |
                          keeps(months, MonthOf(day), kMonthsKept);
        if (!kept) {
            removed.push_back(i);
        }
    }
    return removed;
}

// Calendar days are compared, not spans of 24 hours: a backup made at 23:59 does not count two
// minutes later.
bool MadeOnTheDay(const std::vector<local_seconds>& made, local_seconds now) {
    return std::any_of(made.begin(), made.end(),
                       [now](local_seconds t) { return DayOf(t) == DayOf(now); });
}
