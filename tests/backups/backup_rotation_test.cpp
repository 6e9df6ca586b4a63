/*
 * Checks the two halves of backup rotation: the file name that carries the time a backup was made,
 * and the choice of the backups to remove. Times are local wall-clock values with no zone
 * attached. BackupsToRemove answers with indices into the list it was given, so the yearly test
 * erases those entries from a set and compares what is left with the expected dates.
 */
#include "backups/backup_rotation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace std::chrono;

local_seconds At(year_month_day date, int hour, int minute = 0, int second = 0) {
    return local_days(date) + hours(hour) + minutes(minute) + seconds(second);
}

TEST(BackupRotation, NamesSayWhenTheBackupWasMadeAndOtherNamesAreNotBackups) {
    const local_seconds made = At(2026y / December / 6, 14, 5, 9);
    EXPECT_EQ(BackupName(made), "register-2026-12-06-140509.sqlite");
    EXPECT_EQ(BackupMadeAt(BackupName(made)), made);
    // Near misses of the pattern: a suffix after the extension, a day that February does not have,
    // hour 24, a sign where a digit belongs, a wrong separator.
    for (const std::string_view other :
         {"register-2026-12-06-140509.sqlite-wal", "register-2026-02-30-000000.sqlite",
          "register-2026-12-06-240000.sqlite", "register-2026-12-06-1405+9.sqlite",
          "register-2026_12-06-140509.sqlite", "register.sqlite", "copy.sqlite", ""}) {
        EXPECT_FALSE(BackupMadeAt(other)) << other;
    }
}

// A year of daily backups, and a second one on the last day: kept are the newest of each of the
// last seven days, of the four weeks from Monday to Sunday and of the twelve months.
TEST(BackupRotation, KeepsTheNewestOfTheLastSevenDaysFourWeeksAndTwelveMonths) {
    std::vector<local_seconds> made;
    for (local_days day = local_days(2025y / December / 31);
         day <= local_days(2026y / December / 16); day += days(1)) {
        made.push_back(At(year_month_day(day), 9));
    }
    // The last day now has backups at 9:00 and 17:30, and only the later one may stay.
    made.push_back(At(2026y / December / 16, 17, 30));
    const std::vector<std::size_t> removed = BackupsToRemove(made);
    std::set<local_seconds> kept(made.begin(), made.end());
    for (const std::size_t i : removed) {
        kept.erase(made.at(i));
    }
    // The rules overlap, so 7 + 4 + 12 = 23 picks name 20 backups: 16 December is the newest of
    // its day, week and month, 13 December of its day and week. 31 December 2025 belongs to a
    // thirteenth month and goes.
    const std::set<local_seconds> expected{
        At(2026y / December / 16, 17, 30), At(2026y / December / 15, 9),
        At(2026y / December / 14, 9), At(2026y / December / 13, 9), At(2026y / December / 12, 9),
        At(2026y / December / 11, 9), At(2026y / December / 10, 9),
        // The weeks that began on 30 November and 23 November.
        At(2026y / December / 6, 9), At(2026y / November / 29, 9), At(2026y / November / 30, 9),
        At(2026y / October / 31, 9), At(2026y / September / 30, 9), At(2026y / August / 31, 9),
        At(2026y / July / 31, 9), At(2026y / June / 30, 9), At(2026y / May / 31, 9),
        At(2026y / April / 30, 9), At(2026y / March / 31, 9), At(2026y / February / 28, 9),
        At(2026y / January / 31, 9)};
    EXPECT_EQ(kept, expected);
    // An index given twice would not show in the set, but it does in the count: 352 backups less
    // 20 kept are 332 removed.
    EXPECT_EQ(removed.size(), made.size() - expected.size());
}

TEST(BackupRotation, AFewBackupsAreAllKept) {
    // June 2025 to March 2026 spans ten months, so each of the three is the newest of a month
    // within the twelve.
    EXPECT_TRUE(BackupsToRemove({At(2026y / March / 1, 8), At(2026y / January / 5, 8),
                                 At(2025y / June / 30, 8)})
                    .empty());
    EXPECT_TRUE(BackupsToRemove({}).empty());
}

} // namespace
