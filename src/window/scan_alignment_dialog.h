#pragma once

#include "alignment/printer_alignment.h"
#include "alignment_measure/form_origin.h"
#include "alignment_measure/page_placement.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class TAlignmentSettings;
struct TScanTexts;

// What a scan or photo of the calibration sheet measured, with each marker's residual, and the
// alignment it gives the chosen printer (its saved alignment being the one the sheet was printed
// with) to put the page on the form origin. Save keeps that alignment; "use as the reference"
// takes the measured corner as the form origin instead.
class TScanAlignmentDialog : public QDialog {
  public:
    TScanAlignmentDialog(QWidget* parent, const TScanTexts& texts, const QStringList& printers,
                         TAlignmentSettings& alignments, const TPagePlacement& measured);

    QComboBox* Printer;
    QLabel* Measurement;
    QLabel* Result;
    QPushButton* Save;
    QPushButton* UseAsReference;
    QPushButton* Cancel;

    // The alignment for the chosen printer; none when it cannot be worked out (Result says why).
    const std::optional<TPrinterAlignment>& Alignment() const { return alignment_; }
    // After the dialog is accepted: whether the measured corner is to be the form origin.
    bool ReferenceChosen() const { return referenceChosen_; }

  private:
    void ShowResult(const QString& printer);

    const TScanTexts& texts_;
    TAlignmentSettings& alignments_;
    TPagePlacement measured_;
    std::optional<TPrinterAlignment> alignment_;
    bool referenceChosen_ = false;
};
