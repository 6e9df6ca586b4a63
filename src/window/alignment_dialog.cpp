/*
 * Shows a printer's saved offsets and scales in spin boxes and hands back what the operator left
 * there. Choosing another printer reads that printer's values into the same boxes, replacing edits
 * not yet saved. Nothing is written here: the caller takes the printer and Alignment() after the
 * dialog is accepted.
 */
#include "alignment_dialog.h"

#include "platform/qt_conversions.h"
#include "printing/alignment_settings.h"
#include "texts/language_texts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>

namespace {

// The range is the same both ways from zero. The box rounds to its decimals, so with one decimal a
// saved 1.26 shows as 1.3, and 1.3 is what Alignment() returns.
QDoubleSpinBox* MakeSetting(QWidget* parent, double limit, double step, int decimals) {
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(-limit, limit);
    box->setSingleStep(step);
    box->setDecimals(decimals);
    return box;
}

} // namespace

TAlignmentDialog::TAlignmentDialog(QWidget* parent, const TPrinterTexts& texts,
                                   const QStringList& printers, TAlignmentSettings& alignments)
    : QDialog(parent), alignments_(alignments) {
    setWindowTitle(ToQString(texts.AlignmentTitle));
    auto* form = new QFormLayout(this);
    Printer = new QComboBox(this);
    Printer->addItems(printers);
    OffsetX = MakeSetting(this, kMaxOffsetMm, kOffsetStepMm, 1);
    OffsetY = MakeSetting(this, kMaxOffsetMm, kOffsetStepMm, 1);
    ScaleX = MakeSetting(this, kMaxScalePercent, 0.1, 2);
    ScaleY = MakeSetting(this, kMaxScalePercent, 0.1, 2);
    form->addRow(ToQString(texts.PrinterCaption), Printer);
    form->addRow(ToQString(texts.OffsetXCaption), OffsetX);
    form->addRow(ToQString(texts.OffsetYCaption), OffsetY);
    form->addRow(ToQString(texts.ScaleXCaption), ScaleX);
    form->addRow(ToQString(texts.ScaleYCaption), ScaleY);
    auto* buttons = new QDialogButtonBox(this);
    Save = buttons->addButton(ToQString(texts.SaveButton), QDialogButtonBox::AcceptRole);
    Cancel = buttons->addButton(ToQString(texts.CancelButton), QDialogButtonBox::RejectRole);
    // Without a printer there is no name to save an alignment under.
    Save->setEnabled(!printers.isEmpty());
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Printer, &QComboBox::currentTextChanged, this, &TAlignmentDialog::ShowSaved);
    // Filling the list chose the first printer before the signal was connected, so its values are
    // loaded by hand.
    ShowSaved(Printer->currentText());
}

TPrinterAlignment TAlignmentDialog::Alignment() const {
    return {
        .OffsetXMm = OffsetX->value(),
        .OffsetYMm = OffsetY->value(),
        .ScaleXPercent = ScaleX->value(),
        .ScaleYPercent = ScaleY->value(),
    };
}

// What cannot be used shows as no correction; saving replaces it.
void TAlignmentDialog::ShowSaved(const QString& printer) {
    // With no printer chosen, the settings are not asked and the boxes take the default alignment.
    const TPrinterAlignment saved =
        printer.isEmpty() ? TPrinterAlignment{} : alignments_.Read(printer, false).Alignment;
    OffsetX->setValue(saved.OffsetXMm);
    OffsetY->setValue(saved.OffsetYMm);
    ScaleX->setValue(saved.ScaleXPercent);
    ScaleY->setValue(saved.ScaleYPercent);
}
