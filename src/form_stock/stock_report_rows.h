#pragma once

#include "policy/choices.h"
#include "stock_report.h"

#include <string>
#include <vector>

// The usage report as the window shows it, the printout prints it and the export writes it, in
// the window's language: a title row with the period, a heading row, then for each series its
// balance lines, then each form spoiled or lost in the period, then each discrepancy, and
// last the batches and forms whose numbers the register holds unreadable.
std::u16string StockReportPeriod(const TStockReport& report, TLanguage language);
std::vector<std::vector<std::u16string>> StockReportRows(const TStockReport& report,
                                                         TLanguage language);
inline constexpr std::size_t kStockReportColumns = 8;
// The column of quantities, whole numbers.
inline constexpr std::size_t kQuantityColumn = 2;

// The rows as CSV with the register export's conventions (UTF-8 with a byte-order mark, ";",
// CR LF, the formula guard); the quantities are left as numbers.
std::string StockReportCsv(const TStockReport& report, TLanguage language);
