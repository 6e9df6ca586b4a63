#include "register_csv.h"

#include "policy/text_encoding.h"
#include "register_view.h"
#include "texts/language_texts.h"

#include <array>
#include <span>

namespace {

// A spreadsheet program runs a cell that begins with one of these as a formula, and a shared
// register's texts come from anyone.
bool StartsLikeAFormula(std::u16string_view field) {
    return !field.empty() &&
           std::u16string_view(u"=+-@\t\r").find(field.front()) != std::u16string_view::npos;
}

// The most bytes a field takes: its text's, where a doubled quote fits in the three bytes each
// UTF-16 unit is given, and the quotes around it and the apostrophe in front.
std::size_t MostFieldBytes(std::u16string_view field) {
    return MostUtf8Bytes(field) + 3;
}

// The field as RFC 4180 has it, in UTF-8, with the usual guard, an apostrophe, in front of a
// formula; written at `p`, which has room for MostFieldBytes(field).
char* WriteField(char* p, std::u16string_view field, bool guard) {
    // Most fields hold none of these: looked for once, in a loop the compiler makes short work of.
    std::size_t special = 0;
    while (special < field.size() && field[special] != u';' && field[special] != u'"' &&
           field[special] != u'\r' && field[special] != u'\n') {
        ++special;
    }
    const bool quoted = special < field.size();
    if (quoted) {
        *p++ = '"';
    }
    if (guard && StartsLikeAFormula(field)) {
        *p++ = '\'';
    }
    if (quoted) {
        // Each quote doubled: the text up to and with it, then the quote once more.
        for (std::size_t quote = field.find(u'"', special); quote != std::u16string_view::npos;
             quote = field.find(u'"')) {
            p = WriteUtf8(p, field.substr(0, quote + 1));
            *p++ = '"';
            field.remove_prefix(quote + 1);
        }
    }
    p = WriteUtf8(p, field);
    if (quoted) {
        *p++ = '"';
    }
    return p;
}

// A row of fields appended to `out`, written in place in room enough for the most it can take.
template <typename NumberColumn>
void AppendCsvRow(std::string& out, std::span<const std::u16string_view> row,
                  const NumberColumn& numberColumn) {
    std::size_t most = 2;
    for (const std::u16string_view field : row) {
        most += MostFieldBytes(field) + 1;
    }
    const std::size_t start = out.size();
    out.resize(start + most);
    char* p = out.data() + start;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) {
            *p++ = ';';
        }
        // The figures stay numbers: a minus there starts a number, not a formula.
        p = WriteField(p, row[i], !numberColumn(i));
    }
    *p++ = '\r';
    *p++ = '\n';
    out.resize(static_cast<std::size_t>(p - out.data()));
}

// The item `value` names in a list of the window's, or a value outside it (a row another
// program wrote) shown as such, made into `made`.
template <std::size_t N>
std::u16string_view ListItem(const std::array<std::u16string_view, N>& items, int value,
                             std::u16string& made) {
    if (value >= 0 && static_cast<std::size_t>(value) < N) {
        return items[static_cast<std::size_t>(value)];
    }
    return made = UnknownListValue(FromAscii(std::to_string(value)));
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
        return ListItem(kFixedTexts.LanguageItems, static_cast<int>(r.Language), made);
    case 6:
        return r.BaseAmountText;
    case 7:
        return r.TariffText;
    case 8:
        // A record with no territory chosen shows none.
        return r.Territory == TTerritory::None
                   ? std::u16string_view()
                   : ListItem(captions.TerritoryItems, static_cast<int>(r.Territory), made);
    case 9:
        return ListItem(captions.TermItems, static_cast<int>(r.Term), made);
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
        return ListItem(RegisterTexts(language).Statuses, static_cast<int>(r.Status), made);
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

std::u16string UnknownListValue(std::u16string_view value) {
    return u"? (" + std::u16string(value) + u")";
}

std::u16string ValuesOutsideTheirLists(const TPolicyRecord& record, TLanguage language) {
    const auto within = [](auto value, std::size_t count) {
        const int index = static_cast<int>(value);
        return index >= 0 && static_cast<std::size_t>(index) < count;
    };
    const TLanguageTexts& captions = LanguageTexts(language);
    const bool territoryKnown = record.Territory == TTerritory::None ||
                                within(record.Territory, captions.TerritoryItems.size());
    std::u16string outside;
    for (const auto& [column, known] :
         {std::pair{std::size_t{5}, within(record.Language, kFixedTexts.LanguageItems.size())},
          std::pair{std::size_t{8}, territoryKnown},
          std::pair{std::size_t{9}, within(record.Term, captions.TermItems.size())}}) {
        if (known) {
            continue;
        }
        if (!outside.empty()) {
            outside += u", ";
        }
        std::u16string made;
        outside += std::u16string(RegisterTexts(language).Columns.at(column)) + u": " +
                   std::u16string(RegisterCellView(record, column, language, {}, made));
    }
    return outside;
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
    const std::vector<std::u16string_view> fields(row.begin(), row.end());
    std::string text;
    AppendCsvRow(text, fields, numberColumn);
    return text;
}

void AppendRegisterCsvRow(std::string& out, const TPolicyRecord& record, TLanguage language,
                          const TUtcOffsetAt& localOffset) {
    std::array<std::u16string, kRegisterColumns> made;
    std::array<std::u16string_view, kRegisterColumns> row;
    for (std::size_t column = 0; column < kRegisterColumns; ++column) {
        row[column] = RegisterCellView(record, column, language, localOffset, made[column]);
    }
    AppendCsvRow(out, row, IsWholeNumberColumn);
}
