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

// The field as RFC 4180 has it, in UTF-8, with the usual guard, an apostrophe, in front of a
// formula.
void AppendField(std::string& text, std::u16string_view field, bool guard) {
    const bool quoted = field.find_first_of(u";\"\r\n") != std::u16string_view::npos;
    if (quoted) {
        text += '"';
    }
    if (guard && StartsLikeAFormula(field)) {
        text += '\'';
    }
    // Each quote doubled: the text up to and with it, then the quote once more.
    for (std::size_t quote = field.find(u'"'); quote != std::u16string_view::npos;
         quote = field.find(u'"')) {
        AppendUtf8(text, field.substr(0, quote + 1));
        text += '"';
        field.remove_prefix(quote + 1);
    }
    AppendUtf8(text, field);
    if (quoted) {
        text += '"';
    }
}

// One cell of the register's table: the record's own text, or one made into `made`.
std::u16string_view RegisterCellView(const TPolicyRecord& r, std::size_t column, TLanguage language,
                                     const TUtcOffsetAt& localOffset, std::u16string& made) {
    const TLanguageTexts& captions = LanguageTexts(language);
    switch (column) {
    case kIdColumn:
        return made = FromAscii(std::to_string(r.Id));
    case kPrintedColumn:
        return made = FromAscii(LocalPrintTime(r, localOffset));
    case 2:
        return r.Operator;
    case 3:
        return r.Workstation;
    case 4:
        return r.Printer;
    case 5:
        return kFixedTexts.LanguageItems.at(static_cast<std::size_t>(r.Language));
    case 6:
        return r.BaseAmountText;
    case 7:
        return r.TariffText;
    case 8: {
        const auto territory = static_cast<std::size_t>(r.Territory);
        return territory < captions.TerritoryItems.size() ? captions.TerritoryItems[territory]
                                                          : std::u16string_view();
    }
    case 9:
        return captions.TermItems.at(static_cast<std::size_t>(r.Term));
    case 10:
        return made = FromAscii(IsoDate(r.StartDate));
    case 11:
        return made = FromAscii(IsoDate(r.EndDate));
    case 12:
        return made = FromAscii(IsoDate(r.IssueDate));
    case 13:
        return r.NotaryName;
    case 14:
        return r.NotaryRequisites;
    case kSumColumn:
        return made = FromAscii(FigureDigits(r.SumDisplay));
    case kPremiumColumn:
        return made = FromAscii(FigureDigits(r.PremiumDisplay));
    case 17:
        return r.InsurerNameLine;
    case 18:
        return r.InsurerAddressLine;
    case kSeriesColumn:
        return r.FormSeries;
    case kNumberColumn:
        return r.FormNumber;
    case kStatusColumn:
        return RegisterTexts(language).Statuses.at(static_cast<std::size_t>(r.Status));
    case kReasonColumn:
        return r.SpoiledReason;
    case kNoteColumn:
        return r.Note;
    default:
        return {};
    }
}

} // namespace

std::u16string RegisterCell(const TPolicyRecord& record, std::size_t column, TLanguage language,
                            const TUtcOffsetAt& localOffset) {
    std::u16string made;
    return std::u16string(RegisterCellView(record, column, language, localOffset, made));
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
    std::string text;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) {
            text += ';';
        }
        // The figures stay numbers: a minus there starts a number, not a formula.
        AppendField(text, row[i], !numberColumn(i));
    }
    text += "\r\n";
    return text;
}

void AppendRegisterCsvRow(std::string& out, const TPolicyRecord& record, TLanguage language,
                          const TUtcOffsetAt& localOffset) {
    std::u16string made;
    for (std::size_t column = 0; column < kRegisterColumns; ++column) {
        if (column > 0) {
            out += ';';
        }
        AppendField(out, RegisterCellView(record, column, language, localOffset, made),
                    !IsWholeNumberColumn(column));
    }
    out += "\r\n";
}
