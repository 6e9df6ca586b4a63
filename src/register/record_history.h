#pragma once

#include "policy_record.h"
#include "print_time.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The fields the operator fills in after the print, each edited on its own.
enum class TRecordField { FormSeries, FormNumber, Status, SpoiledReason, Note };

// The field a column of the register's table edits, if it edits one.
std::optional<TRecordField> FieldOfColumn(std::size_t column);

// The name a record's history keeps a field under ("form_number"…). Three more names stand for
// no field: the record was recorded, was already in the register when its history began, or was
// recorded again from the journal of the workstation that printed it after the register lost it.
std::string_view FieldKey(TRecordField field);
inline constexpr std::string_view kRecordedKey = "recorded";
inline constexpr std::string_view kRecordedBeforeHistoryKey = "recorded_before_history";
inline constexpr std::string_view kRestoredFromJournalKey = "restored_from_journal";

// A field's value as the history keeps it, the same whatever the window's language: the texts as
// they are, the status as "issued" or "spoiled" (one outside the list as its number).
std::u16string FieldValue(const TPolicyRecord& record, TRecordField field);

// Sets a field to what the operator put in its cell (the status as a word of either language).
// False, leaving the record as it was, for a word that names no status.
bool SetFieldFromCell(TPolicyRecord& record, TRecordField field, std::u16string_view text);

// One line of a record's history: what changed, from what, to what, who changed it and when.
struct TRecordChange {
    std::int64_t Version = 0; // the record's version the change made
    std::string ChangedAtUtc{};
    // The workstation's user and name, as the workstation gave them.
    std::u16string User{}, Workstation{};
    std::string Field{}; // a FieldKey, or one of the three keys of no field
    std::u16string OldValue{}, NewValue{};
    // The database's user that made the change, as the database knows it: empty where the
    // register does not tell (an SQLite file, lines written before it told).
    std::u16string DbUser{};
};

// The history as the window shows it, a row for each line in the order given: the time in local
// time, who (the workstation's user, then the database's), the workstation, what changed (the
// column's caption, or the event), from what, to what, a status in the window's language (one
// outside the list as UnknownListValue shows it). A name a newer program wrote is shown as it is.
std::vector<std::vector<std::u16string>> HistoryRows(const std::vector<TRecordChange>& changes,
                                                     TLanguage language,
                                                     const TUtcOffsetAt& localOffset);

// The changes as the message of a refused edit names them: each field with its value now, who
// changed it and on which workstation.
std::u16string ChangesText(const std::vector<TRecordChange>& changes, TLanguage language);
