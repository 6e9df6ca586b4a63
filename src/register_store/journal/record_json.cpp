#include "register_journal.h"

#include "platform/qt_conversions.h"
#include "register_store/connection/register_errors.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The two overloads let the field list treat UTF-16 and UTF-8 members alike.
QString Text(const std::u16string& text) {
    return ToQString(text);
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// A key that is absent or holds something other than a string gives an empty string, not an error:
// without "note", Note comes back empty, and a "form_number" stored as the number 5 would read as
// empty too.
std::u16string U16(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toString().toStdU16String();
}

std::string Utf8(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toString().toStdString();
}

} // namespace

QByteArray RecordJson(const TPolicyRecord& r) {
    const QJsonObject o{
        {QStringLiteral("uid"), Text(r.Uid)},
        {QStringLiteral("printed_at"), Text(r.PrintedAtUtc)},
        {QStringLiteral("operator"), Text(r.Operator)},
        {QStringLiteral("workstation"), Text(r.Workstation)},
        {QStringLiteral("printer"), Text(r.Printer)},
        {QStringLiteral("language"), static_cast<int>(r.Language)},
        {QStringLiteral("base_amount"), Text(r.BaseAmountText)},
        {QStringLiteral("tariff"), Text(r.TariffText)},
        {QStringLiteral("territory"), static_cast<int>(r.Territory)},
        {QStringLiteral("term"), static_cast<int>(r.Term)},
        {QStringLiteral("start_date"), Text(IsoDate(r.StartDate))},
        {QStringLiteral("end_date"), Text(IsoDate(r.EndDate))},
        {QStringLiteral("issue_date"), Text(IsoDate(r.IssueDate))},
        {QStringLiteral("notary_name"), Text(r.NotaryName)},
        {QStringLiteral("notary_requisites"), Text(r.NotaryRequisites)},
        {QStringLiteral("sum_display"), Text(r.SumDisplay)},
        {QStringLiteral("premium_display"), Text(r.PremiumDisplay)},
        {QStringLiteral("insurer_name"), Text(r.InsurerNameLine)},
        {QStringLiteral("insurer_address"), Text(r.InsurerAddressLine)},
        {QStringLiteral("form_series"), Text(r.FormSeries)},
        {QStringLiteral("form_number"), Text(r.FormNumber)},
        {QStringLiteral("status"), static_cast<int>(r.Status)},
        {QStringLiteral("spoiled_reason"), Text(r.SpoiledReason)},
        {QStringLiteral("note"), Text(r.Note)},
        {QStringLiteral("renewal_of"), static_cast<qint64>(r.RenewalOf)},
    };
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

TPolicyRecord RecordFromJson(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (!document.isObject()) {
        throw TRegisterError(error.errorString().toStdString());
    }
    const QJsonObject o = document.object();
    return {
        .Uid = Utf8(o, "uid"),
        .PrintedAtUtc = Utf8(o, "printed_at"),
        .Operator = U16(o, "operator"),
        .Workstation = U16(o, "workstation"),
        .Printer = U16(o, "printer"),
        .Language = static_cast<TLanguage>(o.value(QStringLiteral("language")).toInt()),
        .BaseAmountText = U16(o, "base_amount"),
        .TariffText = U16(o, "tariff"),
        .Territory = static_cast<TTerritory>(o.value(QStringLiteral("territory")).toInt()),
        .Term = static_cast<TPolicyTerm>(o.value(QStringLiteral("term")).toInt()),
        .StartDate = DateFromIso(Utf8(o, "start_date")),
        .EndDate = DateFromIso(Utf8(o, "end_date")),
        .IssueDate = DateFromIso(Utf8(o, "issue_date")),
        .NotaryName = U16(o, "notary_name"),
        .NotaryRequisites = U16(o, "notary_requisites"),
        .SumDisplay = U16(o, "sum_display"),
        .PremiumDisplay = U16(o, "premium_display"),
        .InsurerNameLine = U16(o, "insurer_name"),
        .InsurerAddressLine = U16(o, "insurer_address"),
        .FormSeries = U16(o, "form_series"),
        .FormNumber = U16(o, "form_number"),
        .Status = static_cast<TRecordStatus>(o.value(QStringLiteral("status")).toInt()),
        .SpoiledReason = U16(o, "spoiled_reason"),
        .Note = U16(o, "note"),
        // A record an earlier version journalled renews none.
        .RenewalOf = o.value(QStringLiteral("renewal_of")).toInteger(),
    };
}
