// Runs the Qt tests on the offscreen platform, failing the running test on any Qt warning.
#include <QApplication>

#include <gtest/gtest.h>

namespace {

void FailOnWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // The offscreen platform itself says this of every fixed-size window; a desktop does not.
    if (message == QLatin1String("This plugin does not support propagateSizeHints()")) {
        return;
    }
    if (type != QtDebugMsg && type != QtInfoMsg) {
        ADD_FAILURE() << "Qt said: " << message.toStdString();
    }
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    qInstallMessageHandler(FailOnWarning);
    return RUN_ALL_TESTS();
}
