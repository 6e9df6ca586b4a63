// Runs the Qt tests on the offscreen platform, failing the running test on any Qt warning it
// did not declare.
#include "support/qt_messages.h"
#include "support/test_locale.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TExpectedQtWarning* gExpected = nullptr;

void FailOnWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // The offscreen platform itself says these of every fixed-size window and of the
    // completer's popup; a desktop does not.
    if (message == QLatin1String("This plugin does not support propagateSizeHints()") ||
        message == QLatin1String("This plugin does not support raise()") ||
        message == QLatin1String("This plugin does not support grabbing the keyboard")) {
        return;
    }
    if (type == QtDebugMsg || type == QtInfoMsg) {
        return;
    }
    if (gExpected != nullptr && gExpected->Matches(message)) {
        return;
    }
    ADD_FAILURE() << "Qt said: " << message.toStdString();
}

} // namespace

TExpectedQtWarning::TExpectedQtWarning(QString text) : text_(std::move(text)), outer_(gExpected) {
    gExpected = this;
}

TExpectedQtWarning::~TExpectedQtWarning() {
    gExpected = outer_;
    EXPECT_TRUE(seen_) << "Qt did not say: " << text_.toStdString();
}

bool TExpectedQtWarning::Matches(const QString& message) {
    seen_ = seen_ || message == text_;
    return message == text_ || (outer_ != nullptr && outer_->Matches(message));
}

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings the window saves (the printers' alignments) and the data it keeps (the register)
    // go to folders of this run's own.
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    testing::InitGoogleTest(&argc, argv);
    if (const int code = ApplyEnvironmentLocale(); code != 0) {
        return code;
    }
    QApplication application(argc, argv);
    qInstallMessageHandler(FailOnWarning);
    return RUN_ALL_TESTS();
}
