#include "office_faults.h"

#include "support/postgres_faults.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

bool RunEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const QDeadlineTimer deadline(limit);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

bool RestartServer() {
    QProcess pgCtl;
    pgCtl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    pgCtl.start(QStringLiteral("bash"),
                {QStringLiteral("-c"), qEnvironmentVariable("NOTARY_TEST_PG_CTL") +
                                           QStringLiteral(" restart >/dev/null")});
    const bool ended = RunEventsUntil(
        [&] { return pgCtl.state() == QProcess::NotRunning || pgCtl.waitForFinished(1); },
        std::chrono::seconds(60));
    if (!ended) {
        pgCtl.kill();
        pgCtl.waitForFinished(5000);
        return false;
    }
    return pgCtl.exitStatus() == QProcess::NormalExit && pgCtl.exitCode() == 0;
}

bool FreezeServer(std::chrono::milliseconds length) {
    const TFrozenServer frozen(qEnvironmentVariable("NOTARY_TEST_PG_DATA"));
    RunEventsUntil([] { return false; }, length);
    return frozen.Frozen();
}
