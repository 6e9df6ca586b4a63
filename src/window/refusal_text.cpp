#include "refusal_text.h"

#include "platform/qt_conversions.h"
#include "texts/scan_texts.h"

#include <QLocale>

QString RefusalText(TLanguage language, const TMeasurementRefused& refusal) {
    const QString pattern =
        ToQString(ScanTexts(language).Refusals.at(static_cast<std::size_t>(refusal.Reason)));
    return refusal.Reason == TRefusalReason::ResidualTooLarge
               ? pattern.arg(QLocale().toString(refusal.ResidualMm, 'f', 2))
               : pattern;
}
