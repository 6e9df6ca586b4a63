#include "command_line_tools.h"
#include "form1.h"
#include "platform/desktop.h"
#include "register_store/connection/store_thread.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

namespace {

void NameTheApplication() {
    QCoreApplication::setApplicationVersion(QStringLiteral(NOTARY_VERSION));
}

struct TCommandLine {
    // The program is to run in the user's home folder (where the page files then go).
    bool InHome = false;
    // Tools that run without the window: the file each writes or reads, empty when not asked.
    QString CalibrationSheet, MeasureAlignment;
};

// --help and --version answer and end here, with no display needed.
TCommandLine ReadCommandLine(int argc, char* argv[]) {
    const QCoreApplication application(argc, argv);
    NameTheApplication();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Calculates and prints the liability insurance policy of a private notary."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption home(
        QStringLiteral("home"),
        QStringLiteral("Work in the user's home folder: the page files are written there while "
                       "a page prints."));
    parser.addOption(home);
    const QCommandLineOption calibrationSheet(
        QStringLiteral("calibration-sheet"),
        QStringLiteral("Write the calibration sheet as a PDF file (A4, the page at its true scale, "
                       "no printer's alignment) and end."),
        QStringLiteral("FILE.pdf"));
    parser.addOption(calibrationSheet);
    const QCommandLineOption measureAlignment(
        QStringLiteral("measure-alignment"),
        QStringLiteral("Measure a scan or a photo of the printed calibration sheet and print where "
                       "the page's corner landed on the sheet (mm right and down), the page's "
                       "scales across and down (%, 0 for true size) and each marker's residual "
                       "(mm), one a line; a picture that cannot be trusted gives the reason and "
                       "a non-zero status."),
        QStringLiteral("PICTURE"));
    parser.addOption(measureAlignment);
    parser.process(application);
    return {parser.isSet(home), parser.value(calibrationSheet), parser.value(measureAlignment)};
}

// The tools draw and read pictures and need fonts, but no screen.
int RunTool(int argc, char* argv[], const TCommandLine& commandLine) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QGuiApplication application(argc, argv);
    NameTheApplication();
    if (!commandLine.CalibrationSheet.isEmpty()) {
        if (const int status = WriteCalibrationSheetCommand(commandLine.CalibrationSheet);
            status != 0) {
            return status;
        }
    }
    if (!commandLine.MeasureAlignment.isEmpty()) {
        return MeasureAlignmentCommand(commandLine.MeasureAlignment);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    const TCommandLine commandLine = ReadCommandLine(argc, argv);
    if (!commandLine.CalibrationSheet.isEmpty() || !commandLine.MeasureAlignment.isEmpty()) {
        return RunTool(argc, argv, commandLine);
    }
    QApplication application(argc, argv);
    NameTheApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.NotaryPolis"));
    if (commandLine.InHome) {
        QDir::setCurrent(QDir::homePath());
    }
    int status = 0;
    {
        TQtDesktop desktop;
        TForm1 form(desktop);
        Form1 = &form;
        form.show();
        status = application.exec();
        form.DeliverBeforeClosing();
        form.BackUpBeforeClosing();
        Form1 = nullptr;
    }
    // A call the window stopped waiting for may still end: its connection is closed before the
    // process takes down Qt SQL.
    TStoreThread::AwaitAllEnded(std::chrono::seconds(1));
    return status;
}
