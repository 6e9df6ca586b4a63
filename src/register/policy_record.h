#pragma once

#include "policy/choices.h"

#include <chrono>
#include <cstdint>
#include <string>

enum class TRecordStatus { Issued = 0, Spoiled = 1 };

// One printed policy as the register keeps it: what was printed, when, where and by whom, and
// what the operator writes in afterwards (the form's series and number, its status, a note).
struct TPolicyRecord {
    std::int64_t Id = 0;
    // Made by the workstation when the policy is sent to the printer, unique in every register:
    // the record is the same one however often its delivery is tried. Empty in records made
    // before it was kept.
    std::string Uid{};
    std::string PrintedAtUtc{}; // ISO 8601, "2026-12-15T10:04:09Z"
    std::u16string Operator{}, Workstation{}, Printer{};
    TLanguage Language = TLanguage::Uzbek;
    std::u16string BaseAmountText{}, TariffText{};
    TTerritory Territory = TTerritory::None;
    TPolicyTerm Term = TPolicyTerm::OneYear;
    std::chrono::year_month_day StartDate{}, EndDate{}, IssueDate{};
    std::u16string NotaryName{}, NotaryRequisites{};
    // The grouped figures as page one printed them, without the ",00" it adds.
    std::u16string SumDisplay{}, PremiumDisplay{};
    std::u16string InsurerNameLine{}, InsurerAddressLine{};
    std::u16string FormSeries{}, FormNumber{};
    TRecordStatus Status = TRecordStatus::Issued;
    std::u16string SpoiledReason{}, Note{};
    // Counts the record's changes: an edit is written only over the version it was made on.
    std::int64_t Version = 1;
    // The id of the policy this one renews; 0 for none.
    std::int64_t RenewalOf = 0;
};

// The whole number written in `count` decimal digits at `from`; -1 where the text holds anything
// else there.
int DigitsAt(std::string_view text, std::size_t from, std::size_t count);

// `value` as printf's "%0*lld" writes it: zeros in front, after any minus, to `width`
// characters. Whole numbers only: no locale changes how they are written.
void AppendPadded(std::string& out, long long value, std::size_t width);

// "2027-03-20", and back; an ill-formed text reads as a date that is not ok().
std::string IsoDate(std::chrono::year_month_day date);
std::chrono::year_month_day DateFromIso(std::string_view text);

// The digits of a grouped figure ("2 230 000" gives "2230000"); a sign is kept.
std::string FigureDigits(std::u16string_view grouped);

// Whether two grouped figures are the same number, whatever thousands separator each was grouped
// with ("2 230 000" and "2.230.000" are). A text without digits is the same only as itself.
bool SameFigure(std::u16string_view a, std::u16string_view b);
