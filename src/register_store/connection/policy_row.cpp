#include "policy_row.h"

#include "policy/text_encoding.h"

std::u16string U16(const QVariant& value) {
    return value.toString().toStdU16String();
}

namespace {

// A whole number's digits, a minus in front when it is below zero; 0 when the text is none.
std::int64_t NumberIn(std::u16string_view text) {
    // "-120" loses its minus, builds 1, 12, 120 and is negated at the end; empty text skips the
    // loop and gives 0.
    const bool negative = !text.empty() && text.front() == u'-';
    if (negative) {
        text.remove_prefix(1);
    }
    std::int64_t number = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') {
            // One stray character discards the digits already read: "12a" gives 0, not 12.
            return 0;
        }
        number = number * 10 + (c - u'0');
    }
    return negative ? -number : number;
}

// A text the register keeps in ASCII (instants, dates, uids).
void AssignNarrow(std::string& into, std::u16string_view text) {
    into.clear();
    AppendUtf8(into, text);
}

} // namespace

void AppendRow(TTextRows& rows, const QSqlQuery& q) {
    for (int i = 0; i < kPolicyColumnCount; ++i) {
        // The named string keeps the buffer alive that the view below points into; a NULL column
        // becomes empty text.
        const QString text = q.value(i).toString();
        rows.Append(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                        static_cast<std::size_t>(text.size())));
    }
}

void RecordFrom(const TTextRows& rows, std::size_t row, TPolicyRecord& r) {
    const auto text = [&](std::size_t column) { return rows.Value(row, column); };
    const auto number = [&](std::size_t column) {
        return static_cast<int>(NumberIn(text(column)));
    };
    std::string narrow;
    const auto date = [&](std::size_t column) {
        AssignNarrow(narrow, text(column));
        return DateFromIso(narrow);
    };
    r.Id = NumberIn(text(0));
    AssignNarrow(r.PrintedAtUtc, text(1));
    r.Operator.assign(text(2));
    r.Workstation.assign(text(3));
    r.Printer.assign(text(4));
    r.Language = static_cast<TLanguage>(number(5));
    r.BaseAmountText.assign(text(6));
    r.TariffText.assign(text(7));
    r.Territory = static_cast<TTerritory>(number(8));
    r.Term = static_cast<TPolicyTerm>(number(9));
    r.StartDate = date(10);
    r.EndDate = date(11);
    r.IssueDate = date(12);
    r.NotaryName.assign(text(13));
    r.NotaryRequisites.assign(text(14));
    r.SumDisplay.assign(text(15));
    r.PremiumDisplay.assign(text(16));
    r.InsurerNameLine.assign(text(17));
    r.InsurerAddressLine.assign(text(18));
    r.FormSeries.assign(text(19));
    r.FormNumber.assign(text(20));
    r.Status = static_cast<TRecordStatus>(number(21));
    r.SpoiledReason.assign(text(22));
    r.Note.assign(text(23));
    r.Version = NumberIn(text(24));
    AssignNarrow(r.Uid, text(25));
    r.RenewalOf = NumberIn(text(26));
}

TPolicyRecord RecordFrom(const QSqlQuery& q) {
    TTextRows rows(kPolicyColumnCount);
    AppendRow(rows, q);
    TPolicyRecord record;
    RecordFrom(rows, 0, record);
    return record;
}

const QString kPolicyColumns = QStringLiteral(
    "id, printed_at, operator, workstation, printer, language, base_amount, tariff, territory, "
    "term, start_date, end_date, issue_date, notary_name, notary_requisites, sum_display, "
    "premium_display, insurer_name, insurer_address, form_series, form_number, status, "
    "spoiled_reason, note, version, uid, renewal_of");
