#include "renewal_due.h"

#include "policy/policy_period.h"
#include "policy/text_encoding.h"
#include "register/register_csv.h"
#include "register/register_view.h"
#include "taxpayer_number.h"
#include "texts/renewal_texts.h"

using namespace std::chrono;

TRenewalPeriod RenewalPeriod(year_month_day today, int daysAhead) {
    return {year_month_day{sys_days(today) - days(kRenewalPassedDays)},
            year_month_day{sys_days(today) + days(daysAhead)}};
}

std::u16string NotaryKey(std::u16string_view name, std::u16string_view requisites) {
    // The two kinds apart whatever a name holds.
    for (const std::u16string_view text : {requisites, name}) {
        if (const std::optional<std::u16string> number = TaxpayerNumber(text)) {
            return u"#" + *number;
        }
    }
    return u"=" + FoldCase(name);
}

TPolicyRecord Renewal(const TPolicyRecord& old, year_month_day today) {
    TPolicyRecord renewal;
    renewal.Language = old.Language;
    renewal.BaseAmountText = old.BaseAmountText;
    renewal.TariffText = old.TariffText;
    renewal.Territory = old.Territory;
    renewal.Term = old.Term;
    renewal.NotaryName = old.NotaryName;
    renewal.NotaryRequisites = old.NotaryRequisites;
    const year_month_day dayAfter{sys_days(old.EndDate) + days(1)};
    renewal.StartDate = dayAfter < today ? today : dayAfter;
    renewal.EndDate = PolicyEndDate(renewal.StartDate, TermMonths(old.Term));
    renewal.IssueDate = today;
    renewal.RenewalOf = old.Id;
    return renewal;
}

bool EndPassed(const TPolicyRecord& record, year_month_day today) {
    return record.EndDate < today;
}

std::vector<std::vector<std::u16string>> RenewalRows(const std::vector<TPolicyRecord>& due,
                                                     TLanguage language) {
    const TRenewalTexts& texts = RenewalTexts(language);
    std::vector<std::vector<std::u16string>> rows;
    rows.reserve(due.size() + 1);
    rows.emplace_back(texts.Columns.begin(), texts.Columns.end());
    // No column shown holds a time.
    const TUtcOffsetAt anyOffset = [](sys_seconds) { return seconds(0); };
    for (const TPolicyRecord& record : due) {
        rows.push_back({record.NotaryName, record.NotaryRequisites,
                        RegisterCell(record, kTerritoryColumn, language, anyOffset),
                        FromAscii(IsoDate(record.EndDate)),
                        FromAscii(FigureDigits(record.PremiumDisplay)), record.Workstation});
    }
    return rows;
}

std::string RenewalCsv(const std::vector<std::vector<std::u16string>>& rows) {
    return CsvText(rows, [](std::size_t column) { return column == kRenewalPremiumColumn; });
}
