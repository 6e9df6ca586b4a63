/*
 * Turns a refusal into a sentence by taking the pattern for its reason and filling in the figures
 * that reason needs.
 */
#include "refusal_text.h"

#include "alignment_measure/measurement_report.h"
#include "alignment_measure/page_placement.h"
#include "platform/qt_conversions.h"
#include "texts/scan_texts.h"

#include <QLocale>

#include <cmath>

namespace {

// A figure in the window's language, the same decimal separator as the sentence's other figures.
QString Figure(double value, int decimals) {
    return QLocale().toString(ShownFigure(value, decimals), 'f', decimals);
}

} // namespace

QString RefusalText(TLanguage language, const TMeasurementRefused& refusal) {
    // The reason's numeric value is the index, so the patterns must stand in the enum's order;
    // at() throws for one beyond them.
    const QString pattern =
        ToQString(ScanTexts(language).Refusals.at(static_cast<std::size_t>(refusal.Reason)));
    switch (refusal.Reason) {
    case TRefusalReason::ResidualTooLarge:
        return pattern.arg(Figure(refusal.Figure, 2), Figure(kMaxResidualMm, 1));
    case TRefusalReason::SheetSkewed:
        // The sign is dropped: a figure of -0.35 is shown as 0.35.
        return pattern.arg(Figure(std::abs(refusal.Figure), 2));
    case TRefusalReason::ScaleImplausible:
        return pattern.arg(Figure(refusal.Figure, 1));
    default:
        return pattern;
    }
}
