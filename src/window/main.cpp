#include "form1.h"
#include "platform/desktop.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

namespace {

void NameTheApplication() {
    QCoreApplication::setApplicationVersion(QStringLiteral(NOTARY_VERSION));
}

// --help and --version answer and end here, with no display needed; true when the program is to
// run in the user's home folder (where the page files then go).
bool ReadCommandLine(int argc, char* argv[]) {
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
    parser.process(application);
    return parser.isSet(home);
}

} // namespace

int main(int argc, char* argv[]) {
    const bool inHome = ReadCommandLine(argc, argv);
    QApplication application(argc, argv);
    NameTheApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.NotaryPolis"));
    if (inHome) {
        QDir::setCurrent(QDir::homePath());
    }
    TQtDesktop desktop;
    TForm1 form(desktop);
    Form1 = &form;
    form.show();
    const int status = application.exec();
    form.DeliverBeforeClosing();
    return status;
}
