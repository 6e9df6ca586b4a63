/*
 * Runs two commands without a window, writing the calibration sheet as a PDF and measuring a
 * picture of it. Each returns an exit code, 0 for success and 1 for a reported failure; reasons go
 * to standard error, which leaves standard output to the measurements.
 */
#include "command_line_tools.h"

#include "alignment_measure/measurement_refusal.h"
#include "alignment_measure/measurement_report.h"
#include "platform/picture_file.h"
#include "platform/qt_conversions.h"
#include "printing/calibration_pdf.h"
#include "refusal_text.h"
#include "sheet_detection/calibration_sheet_reader.h"

#include <QLocale>

#include <cstdio>
#include <exception>

namespace {

// No window to choose it: the desktop's language if it is Russian, Uzbek otherwise.
TLanguage DesktopLanguage() {
    return QLocale().language() == QLocale::Russian ? TLanguage::Russian : TLanguage::Uzbek;
}

void SayOnStandardError(const QString& text) {
    std::fputs(text.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

} // namespace

int WriteCalibrationSheetCommand(const QString& pdfPath) {
    try {
        WriteCalibrationSheetPdf(pdfPath);
        return 0;
    } catch (const std::exception& e) {
        SayOnStandardError(QString::fromUtf8(e.what()));
        return 1;
    }
}

// Only a refused measurement is turned into text and code 1 here; any other exception passes on to
// the caller.
int MeasureAlignmentCommand(const QString& picturePath) {
    try {
        const TPagePlacement placement = MeasureCalibrationSheet(ReadPictureFile(picturePath));
        // fputs adds no line end, so the report is printed exactly as built.
        std::fputs(MeasurementReport(placement).c_str(), stdout);
        return 0;
    } catch (const TMeasurementRefused& e) {
        SayOnStandardError(RefusalText(DesktopLanguage(), e));
        return 1;
    }
}
