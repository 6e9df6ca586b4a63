#pragma once

#include "policy_record.h"
#include "print_time.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The register as the window's table shows it and the export writes it: a heading row in the
// window's language, then a row for each record. Dates are ISO dates, the figures whole numbers
// without grouping, the time printed ISO 8601 in the workstation's local time with its offset.
// One cell of that table: `column` counts from 0 in the heading's order.
std::u16string RegisterCell(const TPolicyRecord& record, std::size_t column, TLanguage language,
                            const TUtcOffsetAt& localOffset);
inline constexpr std::size_t kRegisterColumns = 24;
// The columns the operator fills in afterwards.
inline constexpr std::size_t kSeriesColumn = 19, kNumberColumn = 20, kStatusColumn = 21,
                             kReasonColumn = 22, kNoteColumn = 23;
// The columns that hold whole numbers, which sort by their value.
inline constexpr std::size_t kIdColumn = 0, kSumColumn = 15, kPremiumColumn = 16;
// When the policy was printed.
inline constexpr std::size_t kPrintedColumn = 1;
// The territory, named as the window's list names it.
inline constexpr std::size_t kTerritoryColumn = 8;
bool IsWholeNumberColumn(std::size_t column);

// A value outside the list its column shows ("? (2)"): a row the program did not write, which
// the table, the history and the export show as it is rather than as an item it is not.
std::u16string UnknownListValue(std::u16string_view value);
// The language, territory and term of a record that are outside their lists, each as its heading
// and the value shown ("Срок: ? (7)"), joined by ", "; empty when the window can take them all.
std::u16string ValuesOutsideTheirLists(const TPolicyRecord& record, TLanguage language);

// The status a word of either language names ("берилган", "Выдан"…), whatever its case.
std::optional<TRecordStatus> StatusNamed(std::u16string_view word);

// The heading row in the window's language, and one record's row.
std::vector<std::u16string> RegisterHeading(TLanguage language);
std::vector<std::u16string> RegisterRow(const TPolicyRecord& record, TLanguage language,
                                        const TUtcOffsetAt& localOffset);

std::vector<std::vector<std::u16string>>
RegisterRows(const std::vector<const TPolicyRecord*>& shown, TLanguage language,
             const TUtcOffsetAt& localOffset);

// Rows as CSV for spreadsheet programs under Uzbek and Russian regional settings: UTF-8 with a
// byte-order mark, ";" between fields, CR LF after each row, a field quoted when it holds ";",
// a quote, CR or LF (RFC 4180), its quotes doubled. A text that begins with "=", "+", "-", "@",
// a tab or a CR gets an apostrophe in front, so that no spreadsheet runs it as a formula; the
// whole-number columns are left as numbers.
std::string CsvText(const std::vector<std::vector<std::u16string>>& rows);
// The same for a table of other columns: those `numberColumn` names are left as numbers.
std::string CsvText(const std::vector<std::vector<std::u16string>>& rows,
                    const std::function<bool(std::size_t)>& numberColumn);

// The same a row at a time, for a file written as the rows come: the byte-order mark the file
// begins with, then each row.
inline constexpr std::string_view kCsvStart = "\xEF\xBB\xBF";
std::string CsvRow(const std::vector<std::u16string>& row,
                   const std::function<bool(std::size_t)>& numberColumn = IsWholeNumberColumn);
// A record's row, the same bytes as CsvRow(RegisterRow(…)), appended to `out` without the row
// being built first: for an export of many records.
void AppendRegisterCsvRow(std::string& out, const TPolicyRecord& record, TLanguage language,
                          const TUtcOffsetAt& localOffset);
