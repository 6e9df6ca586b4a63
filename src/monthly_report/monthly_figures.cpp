#include "monthly_figures.h"

#include "policy/text_encoding.h"
#include "register/register_csv.h"
#include "register/register_view.h"
#include "texts/language_texts.h"
#include "texts/monthly_texts.h"

#include <charconv>
#include <cstdio>

using namespace std::chrono;

TMonthRange LastTwelveMonths(year_month_day today) {
    const year_month current = today.year() / today.month();
    return {current - months(11), current};
}

std::vector<year_month> MonthsOf(const TMonthRange& range) {
    std::vector<year_month> each;
    for (year_month month = range.First; month <= range.Last; month += months(1)) {
        each.push_back(month);
    }
    return each;
}

TMonthBounds MonthBounds(year_month month, const TUtcOffsetAt& localOffset) {
    const year_month next = month + months(1);
    return {UtcStartOfLocalDay(month / 1, localOffset), UtcStartOfLocalDay(next / 1, localOffset)};
}

std::string AverageSums(const std::string& tiyin, std::int64_t count) {
    std::int64_t total = 0;
    const auto [end, error] = std::from_chars(tiyin.data(), tiyin.data() + tiyin.size(), total);
    if (count <= 0 || error != std::errc() || end != tiyin.data() + tiyin.size()) {
        return "0.00";
    }
    const bool negative = total < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(total) : static_cast<std::uint64_t>(total);
    const auto divisor = static_cast<std::uint64_t>(count);
    const std::uint64_t average = magnitude / divisor + (magnitude % divisor * 2 >= divisor);
    std::string text = negative && average != 0 ? "-" : "";
    text += std::to_string(average / 100) + '.';
    AppendPadded(text, static_cast<long long>(average % 100), 2);
    return text;
}

std::string IsoMonth(year_month month) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u", static_cast<int>(month.year()),
                  static_cast<unsigned>(month.month()));
    return text;
}

std::vector<std::vector<std::u16string>> MonthRows(const std::vector<year_month>& months,
                                                   const std::vector<TMonthFigures>& figures,
                                                   TLanguage language) {
    const TMonthlyTexts& texts = MonthlyTexts(language);
    std::vector<std::vector<std::u16string>> rows;
    rows.emplace_back(texts.MonthColumns.begin(), texts.MonthColumns.end());
    for (std::size_t i = 0; i < months.size() && i < figures.size(); ++i) {
        const TMonthFigures& f = figures[i];
        rows.push_back({FromAscii(IsoMonth(months[i])), FromAscii(std::to_string(f.Issued)),
                        FromAscii(std::to_string(f.Spoiled)), FromAscii(WholeSums(f.PremiumTiyin)),
                        FromAscii(AverageSums(f.PremiumTiyin, f.Issued))});
    }
    return rows;
}

std::vector<std::vector<std::u16string>> BreakdownRows(std::u16string_view heading,
                                                       const std::vector<TBreakdownLine>& lines,
                                                       TLanguage language) {
    const TMonthlyTexts& texts = MonthlyTexts(language);
    std::vector<std::vector<std::u16string>> rows;
    rows.push_back({std::u16string(heading), std::u16string(texts.MonthColumns[1]),
                    std::u16string(texts.MonthColumns[3]), std::u16string(texts.MonthColumns[4])});
    for (const TBreakdownLine& line : lines) {
        rows.push_back({line.Name, FromAscii(std::to_string(line.Figures.Issued)),
                        FromAscii(WholeSums(line.Figures.PremiumTiyin)),
                        FromAscii(AverageSums(line.Figures.PremiumTiyin, line.Figures.Issued))});
    }
    return rows;
}

std::u16string TerritoryName(int territory, TLanguage language) {
    TPolicyRecord record;
    record.Territory = static_cast<TTerritory>(territory);
    const TUtcOffsetAt anyOffset = [](sys_seconds) { return seconds(0); };
    return RegisterCell(record, kTerritoryColumn, language, anyOffset);
}

std::string MonthCsv(const std::vector<std::vector<std::u16string>>& rows) {
    return CsvText(rows, [](std::size_t column) { return column > 0; });
}
