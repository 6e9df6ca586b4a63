#include "policy_row.h"

std::u16string U16(const QVariant& value) {
    return value.toString().toStdU16String();
}

TPolicyRecord RecordFrom(const QSqlQuery& q) {
    TPolicyRecord r;
    r.Id = q.value(0).toLongLong();
    r.PrintedAtUtc = q.value(1).toString().toStdString();
    r.Operator = U16(q.value(2));
    r.Workstation = U16(q.value(3));
    r.Printer = U16(q.value(4));
    r.Language = static_cast<TLanguage>(q.value(5).toInt());
    r.BaseAmountText = U16(q.value(6));
    r.TariffText = U16(q.value(7));
    r.Territory = static_cast<TTerritory>(q.value(8).toInt());
    r.Term = static_cast<TPolicyTerm>(q.value(9).toInt());
    r.StartDate = DateFromIso(q.value(10).toString().toStdString());
    r.EndDate = DateFromIso(q.value(11).toString().toStdString());
    r.IssueDate = DateFromIso(q.value(12).toString().toStdString());
    r.NotaryName = U16(q.value(13));
    r.NotaryRequisites = U16(q.value(14));
    r.SumDisplay = U16(q.value(15));
    r.PremiumDisplay = U16(q.value(16));
    r.InsurerNameLine = U16(q.value(17));
    r.InsurerAddressLine = U16(q.value(18));
    r.FormSeries = U16(q.value(19));
    r.FormNumber = U16(q.value(20));
    r.Status = static_cast<TRecordStatus>(q.value(21).toInt());
    r.SpoiledReason = U16(q.value(22));
    r.Note = U16(q.value(23));
    r.Version = q.value(24).toLongLong();
    r.Uid = q.value(25).toString().toStdString();
    return r;
}

const QString kPolicyColumns = QStringLiteral(
    "id, printed_at, operator, workstation, printer, language, base_amount, tariff, territory, "
    "term, start_date, end_date, issue_date, notary_name, notary_requisites, sum_display, "
    "premium_display, insurer_name, insurer_address, form_series, form_number, status, "
    "spoiled_reason, note, version, uid");
