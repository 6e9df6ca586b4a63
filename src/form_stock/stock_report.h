#pragma once

#include "stock.h"

#include <array>
#include <vector>

// The balance lines of a series for a period, in the report's order.
enum class TStockLine { Start, Received, Issued, Spoiled, Lost, Nowhere, End };
inline constexpr std::size_t kStockLines = 7;

// A quantity of forms and their numbers.
struct TFormCount {
    std::int64_t Quantity = 0;
    std::vector<TNumberRange> Ranges{};
};

// A series' balance: start + received − issued − spoiled − lost − nowhere = end.
struct TSeriesBalance {
    std::u16string Series{};
    std::array<TFormCount, kStockLines> Lines{};
    const TFormCount& Line(TStockLine line) const { return Lines[static_cast<std::size_t>(line)]; }
};

// A form spoiled or lost within the period, with its reason and act.
struct TWrittenOffForm {
    std::u16string Series{};
    TFormNumber Number{};
    TFormState State = TFormState::Spoiled;
    std::chrono::year_month_day On{};
    std::u16string Reason{}, ActNumber{};
    std::optional<std::chrono::year_month_day> ActDate{};
};

// Numbers the stock does not account for as it should, whatever the period; a form issued more
// than a day ago that no policy carries (its print never recorded, its claim never given back).
enum class TDiscrepancyKind {
    Nowhere = 0,
    NotReceived = 1,
    ReceivedTwice = 2,
    IssuedWithoutPolicy = 3
};
struct TDiscrepancy {
    TDiscrepancyKind Kind = TDiscrepancyKind::Nowhere;
    std::u16string Series{};
    TFormCount Numbers{};
};

// A batch or a form whose numbers are no form numbers, as the register holds them.
struct TUnreadableNumbers {
    bool Batch = true;
    std::u16string Series{}, Numbers{};
    std::optional<std::chrono::year_month_day> ReceivedOn{};
};

struct TStockReport {
    std::chrono::year_month_day From{}, To{};
    std::vector<TSeriesBalance> Series{};
    std::vector<TWrittenOffForm> WrittenOff{};
    std::vector<TDiscrepancy> Discrepancies{};
    std::vector<TUnreadableNumbers> Unreadable{};
};

// The usage report of the days From to To, both included, series by series in their order.
// A form leaves the stock on the first day it was issued, spoiled or lost (not before the day its
// batch came), and counts on the line of the state it is in on the period's last day: a form
// issued and spoiled within the period is spoiled, one spoiled after the period issued. A number
// of a batch with no form recorded left on the day its batch came, found nowhere; a form no batch
// holds counts on no line. Both, and a number two batches hold (counted once, with the earlier),
// are named among the discrepancies, and so is a form issued before yesterday (`today` the day the
// report is made) that no policy carries. Batches and forms whose numbers are unreadable count on
// no line and are listed as the register holds them.
TStockReport BuildStockReport(const std::vector<TFormBatch>& batches,
                              const std::vector<TStockForm>& forms,
                              std::chrono::year_month_day from, std::chrono::year_month_day to,
                              std::chrono::year_month_day today);
