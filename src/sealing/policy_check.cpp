#include "policy_check.h"

#include "platform/qt_conversions.h"
#include "seal/qr_reading.h"
#include "seal/seal_fields_shown.h"
#include "seal_files.h"
#include "texts/language_texts.h"
#include "texts/messages.h"
#include "texts/seal_texts.h"

#include <QStringList>

#include <stdexcept>

namespace {

QStringList FieldValues(const TSealFields& f, TLanguage language) {
    QStringList values;
    for (const std::u16string& value : ShownSealFields(f, language, LocalUtcOffsets())) {
        values << ToQString(value);
    }
    return values;
}

} // namespace

TPolicyCheck CheckPolicyPicture(const TGreyPicture& picture, const TRecordByUid& registered) {
    const std::optional<TPublicKey> insurer = InstalledInsurerKey();
    if (!insurer) {
        throw std::runtime_error(
            ToQString(SealTexts(MessageLanguage()).NoInsurerKey).arg(SealFolder()).toStdString());
    }
    const std::vector<TBytes> revoked = InstalledRevokedSerials(*insurer);
    TPolicyCheck check;
    for (const std::string& text :
         ReadQrTexts(picture.Pixels.data(), picture.Width, picture.Height, picture.Width)) {
        if (!IsSealText(text)) {
            continue;
        }
        check.Reading = CheckSeal(text, *insurer, revoked);
        if (check.Reading.Verdict == TSealVerdict::Genuine && registered) {
            check.Registered = registered(UidText(check.Reading.Fields->PolicyId));
            if (check.Registered) {
                try {
                    check.Reading =
                        CheckSeal(text, *insurer, revoked, SealFieldsOf(*check.Registered));
                } catch (const TSealMalformed&) {
                    check.Reading.Verdict = TSealVerdict::Altered;
                }
            }
        }
        break;
    }
    return check;
}

QString PolicyCheckReport(const TPolicyCheck& check, TLanguage language) {
    const TSealTexts& texts = SealTexts(language);
    QStringList lines{
        ToQString(texts.Verdicts.at(static_cast<std::size_t>(check.Reading.Verdict)))};
    QStringList sealed;
    if (check.Reading.Fields) {
        sealed = FieldValues(*check.Reading.Fields, language);
        lines << QString();
        for (std::size_t i = 0; i < texts.Fields.size(); ++i) {
            lines << ToQString(texts.Fields[i]) + QStringLiteral(": ") +
                         sealed[static_cast<qsizetype>(i)];
        }
    }
    if (check.Reading.Verdict == TSealVerdict::Genuine ||
        check.Reading.Verdict == TSealVerdict::Altered) {
        lines << QString();
        if (check.Registered) {
            lines << ToQString(texts.InRegister)
                         .arg(ToQString(RegisterTexts(language).Statuses.at(
                             static_cast<std::size_t>(check.Registered->Status))));
            QStringList differs;
            try {
                const QStringList kept = FieldValues(SealFieldsOf(*check.Registered), language);
                for (qsizetype i = 0; i < kept.size() && i < sealed.size(); ++i) {
                    if (kept[i] != sealed[i]) {
                        differs << ToQString(texts.Fields.at(static_cast<std::size_t>(i))) +
                                       QStringLiteral(" ") + kept[i];
                    }
                }
            } catch (const TSealMalformed&) {
                differs << ToQString(texts.Fields.front());
            }
            if (!differs.isEmpty()) {
                lines << ToQString(texts.Differs).arg(differs.join(QStringLiteral("; ")));
            }
        } else {
            lines << ToQString(texts.NotInRegister);
        }
    }
    return lines.join(u'\n');
}
