#pragma once

#include <QString>

// What the program does without its window, for IT staff and scripts; each needs no display.

// Writes the calibration sheet as a PDF file; 0 on success, otherwise the reason on standard
// error and 1.
int WriteCalibrationSheetCommand(const QString& pdfPath);

// Measures a scan or a photo of the printed calibration sheet as the alignment dialog does and
// prints the placement, one figure a line; a picture it refuses gives the reason on standard
// error and status 1.
int MeasureAlignmentCommand(const QString& picturePath);
