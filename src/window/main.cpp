#include "command_line_tools.h"
#include "form1.h"
#include "platform/desktop.h"
#include "register_store/connection/store_thread.h"
#include "seal_commands.h"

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
    // The seal's tools, likewise; the request and the certificate's installing take no file.
    QString MakeInsurerKey, CertifyWorkstation, RevokeWorkstation, InsurerKey, RevocationList,
        InstallSealCertificate, VerifySeal;
    int ValidDays = 365;
    bool SealRequest = false;

    bool AnyTool() const {
        return SealTools() > 0 || !CalibrationSheet.isEmpty() || !MeasureAlignment.isEmpty();
    }
    int SealTools() const {
        return int{!MakeInsurerKey.isEmpty()} + int{!CertifyWorkstation.isEmpty()} +
               int{!RevokeWorkstation.isEmpty()} + int{!InstallSealCertificate.isEmpty()} +
               int{!VerifySeal.isEmpty()} + int{SealRequest};
    }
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
    const QCommandLineOption makeInsurerKey(
        QStringLiteral("make-insurer-key"),
        QStringLiteral("The supervisor's: make the insurer's seal key in FOLDER (insurer.key, the "
                       "private key, 0600, to be kept off the workstations; insurer.pub, the "
                       "public key to give verifiers) and print the public key."),
        QStringLiteral("FOLDER"));
    const QCommandLineOption certifyWorkstation(
        QStringLiteral("certify-workstation"),
        QStringLiteral("The supervisor's: certify the workstation whose REQUEST is given, with "
                       "--insurer-key, for --valid-days days from today; the certificate is "
                       "written beside the request."),
        QStringLiteral("REQUEST"));
    const QCommandLineOption revokeWorkstation(
        QStringLiteral("revoke-workstation"),
        QStringLiteral("The supervisor's: revoke the workstation's CERTIFICATE, adding it to the "
                       "--revocation-list file, signed anew with --insurer-key."),
        QStringLiteral("CERTIFICATE"));
    const QCommandLineOption insurerKey(QStringLiteral("insurer-key"),
                                        QStringLiteral("The insurer's private key file."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption revocationList(
        QStringLiteral("revocation-list"),
        QStringLiteral("The revocation list to add to (made when there is none)."),
        QStringLiteral("FILE"));
    const QCommandLineOption validDays(
        QStringLiteral("valid-days"),
        QStringLiteral("How long a certificate is valid, 1 to 3660 (365)."), QStringLiteral("DAYS"),
        QStringLiteral("365"));
    const QCommandLineOption sealRequest(
        QStringLiteral("seal-request"),
        QStringLiteral("Make this workstation's seal key, if it has none, and write its request "
                       "for a certificate, for the supervisor."));
    const QCommandLineOption installSealCertificate(
        QStringLiteral("install-seal-certificate"),
        QStringLiteral("Install the certificate the supervisor made of this workstation's "
                       "request: page one is sealed from then on."),
        QStringLiteral("CERTIFICATE"));
    const QCommandLineOption verifySeal(
        QStringLiteral("verify-seal"),
        QStringLiteral("Check the seal on a scan or a photo of a policy and print the verdict and "
                       "its fields; status 0 genuine, 2 no seal, 3 forged, 4 altered, 5 unknown "
                       "issuer, 6 revoked workstation, 1 when it cannot be checked."),
        QStringLiteral("PICTURE"));
    for (const QCommandLineOption* option :
         {&makeInsurerKey, &certifyWorkstation, &revokeWorkstation, &insurerKey, &revocationList,
          &validDays, &sealRequest, &installSealCertificate, &verifySeal}) {
        parser.addOption(*option);
    }
    parser.process(application);
    TCommandLine line;
    line.InHome = parser.isSet(home);
    line.CalibrationSheet = parser.value(calibrationSheet);
    line.MeasureAlignment = parser.value(measureAlignment);
    line.MakeInsurerKey = parser.value(makeInsurerKey);
    line.CertifyWorkstation = parser.value(certifyWorkstation);
    line.RevokeWorkstation = parser.value(revokeWorkstation);
    line.InsurerKey = parser.value(insurerKey);
    line.RevocationList = parser.value(revocationList);
    line.InstallSealCertificate = parser.value(installSealCertificate);
    line.VerifySeal = parser.value(verifySeal);
    line.SealRequest = parser.isSet(sealRequest);
    // A certificate of ten years at most; one seal tool at a time, as each ends the program.
    bool days = false;
    line.ValidDays = parser.value(validDays).toInt(&days);
    if (!days || line.ValidDays < 1 || line.ValidDays > 3660 || line.SealTools() > 1 ||
        (line.SealTools() > 0 &&
         (!line.CalibrationSheet.isEmpty() || !line.MeasureAlignment.isEmpty()))) {
        parser.showHelp(1);
    }
    if ((!line.CertifyWorkstation.isEmpty() || !line.RevokeWorkstation.isEmpty()) &&
        line.InsurerKey.isEmpty()) {
        parser.showHelp(1);
    }
    if (!line.RevokeWorkstation.isEmpty() && line.RevocationList.isEmpty()) {
        parser.showHelp(1);
    }
    return line;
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
    if (!commandLine.MakeInsurerKey.isEmpty()) {
        return MakeInsurerKeyCommand(commandLine.MakeInsurerKey);
    }
    if (!commandLine.CertifyWorkstation.isEmpty()) {
        return CertifyWorkstationCommand(commandLine.CertifyWorkstation, commandLine.InsurerKey,
                                         commandLine.ValidDays);
    }
    if (!commandLine.RevokeWorkstation.isEmpty()) {
        return RevokeWorkstationCommand(commandLine.RevokeWorkstation, commandLine.InsurerKey,
                                        commandLine.RevocationList);
    }
    if (commandLine.SealRequest) {
        return SealRequestCommand();
    }
    if (!commandLine.InstallSealCertificate.isEmpty()) {
        return InstallSealCertificateCommand(commandLine.InstallSealCertificate);
    }
    if (!commandLine.VerifySeal.isEmpty()) {
        return VerifySealCommand(commandLine.VerifySeal);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    const TCommandLine commandLine = ReadCommandLine(argc, argv);
    if (commandLine.AnyTool()) {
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
