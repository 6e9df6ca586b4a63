#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An automatic backup of the register is named by the local time it was made:
// "register-2026-12-16-140512.sqlite". Names of any other form are not the rotation's: a copy the
// operator put there by hand is never taken away.
std::string BackupName(std::chrono::local_seconds made);
std::optional<std::chrono::local_seconds> BackupMadeAt(std::string_view name);

// Of automatic backups made at these times, the ones the rotation takes away: it keeps the
// newest backup of each of the 7 latest days that have one, of the 4 latest weeks (Monday to
// Sunday) and of the 12 latest months. Indexes into `made`, in any order.
std::vector<std::size_t> BackupsToRemove(const std::vector<std::chrono::local_seconds>& made);

// Whether one of the backups was made on the day `now` falls on.
bool MadeOnTheDay(const std::vector<std::chrono::local_seconds>& made,
                  std::chrono::local_seconds now);
