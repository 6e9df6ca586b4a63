#pragma once

#include "alignment/printer_alignment.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class TAlignmentSettings;
struct TPrinterTexts;

// Picks a printer and shows its saved alignment for the operator to change; the caller saves
// what the dialog holds when it is accepted.
class TAlignmentDialog : public QDialog {
  public:
    // `printers` in the order offered, the print dialog's current printer first.
    TAlignmentDialog(QWidget* parent, const TPrinterTexts& texts, const QStringList& printers,
                     TAlignmentSettings& alignments);

    QComboBox* Printer;
    QDoubleSpinBox* OffsetX;
    QDoubleSpinBox* OffsetY;
    QDoubleSpinBox* ScaleX;
    QDoubleSpinBox* ScaleY;
    QPushButton* Save;
    QPushButton* Cancel;

    TPrinterAlignment Alignment() const;

  private:
    void ShowSaved(const QString& printer);

    TAlignmentSettings& alignments_;
};
