/*
 * Turns a query's current row into a policy record in two steps: the columns are copied into an
 * array of variants, then each is converted by its position. The order of names in kPolicyColumns,
 * the indexes in RecordFrom and kPolicyColumnCount have to change together; two text columns
 * swapped in one place alone would still compile and fill the wrong fields.
 */
#include "policy_row.h"

std::u16string U16(const QVariant& value) {
    return value.toString().toStdU16String();
}

namespace {

// The value's text into `into`, whose room is used again.
void Assign(std::u16string& into, const QVariant& value) {
    const QString text = value.toString();
    // The length is passed, so a zero unit inside the text does not cut it short; a NULL becomes
    // an empty text.
    into.assign(reinterpret_cast<const char16_t*>(text.utf16()),
                static_cast<std::size_t>(text.size()));
}

void Assign(std::string& into, const QVariant& value) {
    into.assign(value.toString().toStdString());
}

} // namespace

// Fields are overwritten one by one: one left out here would keep the previous row's value in a
// reused record.
void RecordFrom(const TPolicyValues& v, TPolicyRecord& r) {
    r.Id = v.at(0).toLongLong();
    Assign(r.PrintedAtUtc, v.at(1));
    Assign(r.Operator, v.at(2));
    Assign(r.Workstation, v.at(3));
    Assign(r.Printer, v.at(4));
    r.Language = static_cast<TLanguage>(v.at(5).toInt());
    Assign(r.BaseAmountText, v.at(6));
    Assign(r.TariffText, v.at(7));
    r.Territory = static_cast<TTerritory>(v.at(8).toInt());
    r.Term = static_cast<TPolicyTerm>(v.at(9).toInt());
    r.StartDate = DateFromIso(v.at(10).toString().toStdString());
    r.EndDate = DateFromIso(v.at(11).toString().toStdString());
    r.IssueDate = DateFromIso(v.at(12).toString().toStdString());
    Assign(r.NotaryName, v.at(13));
    Assign(r.NotaryRequisites, v.at(14));
    Assign(r.SumDisplay, v.at(15));
    Assign(r.PremiumDisplay, v.at(16));
    Assign(r.InsurerNameLine, v.at(17));
    Assign(r.InsurerAddressLine, v.at(18));
    Assign(r.FormSeries, v.at(19));
    Assign(r.FormNumber, v.at(20));
    r.Status = static_cast<TRecordStatus>(v.at(21).toInt());
    Assign(r.SpoiledReason, v.at(22));
    Assign(r.Note, v.at(23));
    r.Version = v.at(24).toLongLong();
    Assign(r.Uid, v.at(25));
}

TPolicyRecord RecordFrom(const TPolicyValues& values) {
    TPolicyRecord record;
    RecordFrom(values, record);
    return record;
}

// Takes the first 26 columns only, so a statement may select more after them, as a page does with
// its sort value at index 26.
TPolicyValues ValuesFrom(const QSqlQuery& q) {
    TPolicyValues values;
    for (int i = 0; i < kPolicyColumnCount; ++i) {
        values[static_cast<std::size_t>(i)] = q.value(i);
    }
    return values;
}

TPolicyRecord RecordFrom(const QSqlQuery& q) {
    return RecordFrom(ValuesFrom(q));
}

// The id stays first: the text page reader takes a page's last id from column 0.
const QString kPolicyColumns = QStringLiteral(
    "id, printed_at, operator, workstation, printer, language, base_amount, tariff, territory, "
    "term, start_date, end_date, issue_date, notary_name, notary_requisites, sum_display, "
    "premium_display, insurer_name, insurer_address, form_series, form_number, status, "
    "spoiled_reason, note, version, uid");
