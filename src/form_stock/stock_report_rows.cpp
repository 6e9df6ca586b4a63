/*
 * Lays a finished report out as one table of text cells, in the order title, heading, balances,
 * write-offs, discrepancies and unreadable entries. The cells run series, description, quantity,
 * numbers, day, reason, act number and act day, and shorter rows are padded at the end.
 * StockReportCsv writes the same rows, so a change to the table reaches the export too.
 */
#include "stock_report_rows.h"

#include "policy/text_encoding.h"
#include "register/policy_record.h"
#include "register/register_csv.h"
#include "texts/messages.h"
#include "texts/stock_texts.h"

namespace {

std::u16string Day(std::chrono::year_month_day day) {
    return FromAscii(IsoDate(day));
}

std::u16string Quantity(std::int64_t quantity) {
    return FromAscii(std::to_string(quantity));
}

} // namespace

std::u16string StockReportPeriod(const TStockReport& report, TLanguage language) {
    return FormatText(StockTexts(language).ReportPeriod, {Day(report.From), Day(report.To)});
}

std::vector<std::vector<std::u16string>> StockReportRows(const TStockReport& report,
                                                         TLanguage language) {
    const TStockTexts& texts = StockTexts(language);
    std::vector<std::vector<std::u16string>> rows;
    rows.push_back({std::u16string(texts.ReportTitle), StockReportPeriod(report, language)});
    rows.emplace_back(texts.ReportColumns.begin(), texts.ReportColumns.end());
    for (const TSeriesBalance& series : report.Series) {
        for (std::size_t line = 0; line < kStockLines; ++line) {
            // The line's index picks its label, so the texts of each language must stand in
            // TStockLine's order.
            rows.push_back({series.Series, std::u16string(texts.ReportLines[line]),
                            Quantity(series.Lines[line].Quantity),
                            RangesText(series.Lines[line].Ranges)});
        }
    }
    for (const TWrittenOffForm& form : report.WrittenOff) {
        // One row for each event, hence the fixed quantity of 1. States is indexed by the whole
        // TFormState, so Spoiled reads entry 2 and Lost entry 3.
        rows.push_back({form.Series,
                        std::u16string(texts.States.at(static_cast<std::size_t>(form.State))), u"1",
                        FormNumberText(form.Number), Day(form.On), form.Reason, form.ActNumber,
                        form.ActDate ? Day(*form.ActDate) : std::u16string()});
    }
    for (const TDiscrepancy& discrepancy : report.Discrepancies) {
        rows.push_back(
            {discrepancy.Series,
             std::u16string(texts.Discrepancies.at(static_cast<std::size_t>(discrepancy.Kind))),
             Quantity(discrepancy.Numbers.Quantity), RangesText(discrepancy.Numbers.Ranges)});
    }
    for (const TUnreadableNumbers& unreadable : report.Unreadable) {
        // The quantity stays blank because such numbers cannot be counted. The day is blank for a
        // form, which has none here, and for a batch whose day is no calendar day, such as 30
        // February.
        rows.push_back(
            {unreadable.Series, std::u16string(texts.Unreadable.at(unreadable.Batch ? 0 : 1)), u"",
             unreadable.Numbers,
             unreadable.ReceivedOn && unreadable.ReceivedOn->ok() ? Day(*unreadable.ReceivedOn)
                                                                  : std::u16string()});
    }
    // Every row as wide as the heading, for a spreadsheet's one table.
    for (auto& row : rows) {
        // This also cuts a longer row, so a ninth cell needs kStockReportColumns raised with it.
        row.resize(kStockReportColumns);
    }
    return rows;
}

// The quantity column is told by its position, so moving that cell in StockReportRows means
// changing kQuantityColumn as well.
std::string StockReportCsv(const TStockReport& report, TLanguage language) {
    return CsvText(StockReportRows(report, language),
                   [](std::size_t column) { return column == kQuantityColumn; });
}
