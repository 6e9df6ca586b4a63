#pragma once

#include <QString>

// The calibration sheet as a PDF file: one A4 page, the page image at its true scale from the
// sheet's corner, no printer's alignment. Throws when the file cannot be written.
void WriteCalibrationSheetPdf(const QString& path);
