/*
 * Shows what a placement measured and, for the printer chosen, works out the alignment that
 * placement gives. The measured figures are written once, in the constructor; the result is worked
 * out again at each change of printer by ShowResult, which sets the alignment, the result's text
 * and the state of Save together. Save and the reference button both accept the dialog, and a flag
 * tells them apart. The caller reads that flag and the alignment once the dialog is accepted.
 */
#include "scan_alignment_dialog.h"

#include "alignment_measure/alignment_from_placement.h"
#include "alignment_measure/measurement_refusal.h"
#include "alignment_measure/measurement_report.h"
#include "platform/qt_conversions.h"
#include "printing/alignment_settings.h"
#include "refusal_text.h"
#include "texts/language_texts.h"
#include "texts/messages.h"
#include "texts/scan_texts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The same count of decimals goes to the rounding and to the formatting, so neither shows digits
// the other dropped; the decimal point is the desktop's.
QString Figure(double value, int decimals) {
    return QLocale().toString(ShownFigure(value, decimals), 'f', decimals);
}

} // namespace

TScanAlignmentDialog::TScanAlignmentDialog(QWidget* parent, const TScanTexts& texts,
                                           const QStringList& printers,
                                           TAlignmentSettings& alignments,
                                           const TPagePlacement& measured)
    : QDialog(parent), texts_(texts), alignments_(alignments), measured_(measured) {
    setWindowTitle(ToQString(texts.ScanAlignmentTitle));
    auto* column = new QVBoxLayout(this);
    Printer = new QComboBox(this);
    Printer->addItems(printers);
    column->addWidget(Printer);
    QStringList lines{
        ToQString(texts.CornerLine)
            .arg(Figure(measured.CornerXMm, 2), Figure(measured.CornerYMm, 2)),
        ToQString(texts.ScaleLine)
            .arg(Figure(measured.ScaleXPercent, 3), Figure(measured.ScaleYPercent, 3)),
    };
    // One line for each marker measured; a placement without residuals leaves just the corner and
    // scale lines.
    for (const TMarkerResidual& residual : measured.Residuals) {
        lines << ToQString(texts.ResidualLine)
                     .arg(QString::number(residual.Id), Figure(residual.Mm, 2));
    }
    Measurement = new QLabel(lines.join(u'\n'), this);
    column->addWidget(Measurement);
    Result = new QLabel(this);
    Result->setWordWrap(true);
    column->addWidget(Result);
    auto* buttons = new QDialogButtonBox(this);
    Save = buttons->addButton(ToQString(PrinterTexts(MessageLanguage()).SaveButton),
                              QDialogButtonBox::AcceptRole);
    UseAsReference =
        buttons->addButton(ToQString(texts.UseAsReferenceButton), QDialogButtonBox::AcceptRole);
    Cancel = buttons->addButton(ToQString(PrinterTexts(MessageLanguage()).CancelButton),
                                QDialogButtonBox::RejectRole);
    column->addWidget(buttons);
    // Each accepting button sets the flag itself, since accept() alone does not say which one was
    // pressed.
    connect(Save, &QPushButton::clicked, this, [this] {
        referenceChosen_ = false;
        accept();
    });
    connect(UseAsReference, &QPushButton::clicked, this, [this] {
        referenceChosen_ = true;
        accept();
    });
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the printers are added, so filling the list works nothing out; the call
    // below shows the printer selected at the start.
    connect(Printer, &QComboBox::currentTextChanged, this, &TScanAlignmentDialog::ShowResult);
    ShowResult(Printer->currentText());
}

// The sheet was printed with the printer's saved alignment; what cannot be used counts as none,
// as it printed.
void TScanAlignmentDialog::ShowResult(const QString& printer) {
    // Cleared first: a refusal below must not leave the previous printer's alignment for Save and
    // Alignment() to hand out.
    alignment_.reset();
    try {
        const std::optional<TFormOrigin> origin = alignments_.FormOrigin();
        if (!origin) {
            // Thrown to the handler below, so that a missing origin is told the same way as a
            // refusal by the calculation.
            throw TMeasurementRefused(TRefusalReason::NoFormOrigin);
        }
        alignment_ =
            AlignmentFromPlacement(measured_, alignments_.Read(printer, false).Alignment, *origin);
        Result->setText(ToQString(texts_.AlignmentLine)
                            .arg(Figure(alignment_->OffsetXMm, 2), Figure(alignment_->OffsetYMm, 2),
                                 Figure(alignment_->ScaleXPercent, 2),
                                 Figure(alignment_->ScaleYPercent, 2)));
    } catch (const TMeasurementRefused& e) {
        Result->setText(RefusalText(MessageLanguage(), e));
    }
    // With an empty printer list the name is empty, and Save stays disabled even when an alignment
    // was worked out. The reference button stays enabled, as the measured corner needs neither.
    Save->setEnabled(alignment_.has_value() && !printer.isEmpty());
}
