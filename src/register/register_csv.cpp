#include "register_csv.h"

#include "policy/text_encoding.h"
#include "register_view.h"
#include "texts/language_texts.h"

namespace {

// A spreadsheet program runs a cell that begins with one of these as a formula, and a shared
// register's texts come from anyone.
bool StartsLikeAFormula(std::u16string_view field) {
    return !field.empty() &&
           std::u16string_view(u"=+-@\t\r").find(field.front()) != std::u16string_view::npos;
}

// The field as RFC 4180 has it, with the usual guard, an apostrophe, in front of a formula.
void AppendField(std::u16string& text, std::u16string_view field, bool guard) {
    const bool quoted = field.find_first_of(u";\"\r\n") != std::u16string_view::npos;
    if (quoted) {
        text += u'"';
    }
    if (guard && StartsLikeAFormula(field)) {
        text += u'\'';
    }
    for (const char16_t c : field) {
        text += c;
        if (c == u'"') {
            text += u'"';
        }
    }
    if (quoted) {
        text += u'"';
    }
}

} // namespace

std::u16string RegisterCell(const TPolicyRecord& r, std::size_t column, TLanguage language,
                            const TUtcOffsetAt& localOffset) {
    const TLanguageTexts& captions = LanguageTexts(language);
    switch (column) {
    case kIdColumn:
        return FromAscii(std::to_string(r.Id));
    case kPrintedColumn:
        return FromAscii(LocalPrintTime(r, localOffset));
    case 2:
        return r.Operator;
    case 3:
        return r.Workstation;
    case 4:
        return r.Printer;
    case 5:
        return std::u16string(kFixedTexts.LanguageItems.at(static_cast<std::size_t>(r.Language)));
    case 6:
        return r.BaseAmountText;
    case 7:
        return r.TariffText;
    case 8: {
        const auto territory = static_cast<std::size_t>(r.Territory);
        return territory < captions.TerritoryItems.size()
                   ? std::u16string(captions.TerritoryItems[territory])
                   : std::u16string();
    }
    case 9:
        return std::u16string(captions.TermItems.at(static_cast<std::size_t>(r.Term)));
    case 10:
        return FromAscii(IsoDate(r.StartDate));
    case 11:
        return FromAscii(IsoDate(r.EndDate));
    case 12:
        return FromAscii(IsoDate(r.IssueDate));
    case 13:
        return r.NotaryName;
    case 14:
        return r.NotaryRequisites;
    case kSumColumn:
        return FromAscii(FigureDigits(r.SumDisplay));
    case kPremiumColumn:
        return FromAscii(FigureDigits(r.PremiumDisplay));
    case 17:
        return r.InsurerNameLine;
    case 18:
        return r.InsurerAddressLine;
    case kSeriesColumn:
        return r.FormSeries;
    case kNumberColumn:
        return r.FormNumber;
    case kStatusColumn:
        return std::u16string(
            RegisterTexts(language).Statuses.at(static_cast<std::size_t>(r.Status)));
    case kReasonColumn:
        return r.SpoiledReason;
    case kNoteColumn:
        return r.Note;
    default:
        return {};
    }
}

bool IsWholeNumberColumn(std::size_t column) {
    return column == kIdColumn || column == kSumColumn || column == kPremiumColumn;
}

std::optional<TRecordStatus> StatusNamed(std::u16string_view word) {
    const std::u16string wanted = FoldCase(word);
    for (const TLanguage language : {TLanguage::Uzbek, TLanguage::Russian}) {
        const auto& statuses = RegisterTexts(language).Statuses;
        for (std::size_t i = 0; i < statuses.size(); ++i) {
            if (FoldCase(statuses[i]) == wanted) {
                return static_cast<TRecordStatus>(i);
            }
        }
    }
    return std::nullopt;
}

std::vector<std::u16string> RegisterHeading(TLanguage language) {
    const TRegisterTexts& texts = RegisterTexts(language);
    return {texts.Columns.begin(), texts.Columns.end()};
}

std::vector<std::u16string> RegisterRow(const TPolicyRecord& record, TLanguage language,
                                        const TUtcOffsetAt& localOffset) {
    std::vector<std::u16string> row;
    row.reserve(kRegisterColumns);
    for (std::size_t column = 0; column < kRegisterColumns; ++column) {
        row.push_back(RegisterCell(record, column, language, localOffset));
    }
    return row;
}

std::vector<std::vector<std::u16string>>
RegisterRows(const std::vector<const TPolicyRecord*>& shown, TLanguage language,
             const TUtcOffsetAt& localOffset) {
    std::vector<std::vector<std::u16string>> rows;
    rows.reserve(shown.size() + 1);
    rows.push_back(RegisterHeading(language));
    for (const TPolicyRecord* record : shown) {
        rows.push_back(RegisterRow(*record, language, localOffset));
    }
    return rows;
}

std::string CsvText(const std::vector<std::vector<std::u16string>>& rows) {
    return CsvText(rows, IsWholeNumberColumn);
}

std::string CsvText(const std::vector<std::vector<std::u16string>>& rows,
                    const std::function<bool(std::size_t)>& numberColumn) {
    std::string text(kCsvStart);
    for (const auto& row : rows) {
        text += CsvRow(row, numberColumn);
    }
    return text;
}

std::string CsvRow(const std::vector<std::u16string>& row,
                   const std::function<bool(std::size_t)>& numberColumn) {
    std::u16string text;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) {
            text += u';';
        }
        // The figures stay numbers: a minus there starts a number, not a formula.
        AppendField(text, row[i], !numberColumn(i));
    }
    text += u"\r\n";
    return ToUtf8(text);
}
