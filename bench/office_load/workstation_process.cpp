#include "workstation_process.h"

#include <QCoreApplication>

TWorkstationProcess::TWorkstationProcess(int number, const TOfficePlan& plan, const QString& folder)
    : figures_(folder + QStringLiteral("/figures-%1").arg(number)) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
        while (process_.canReadLine()) {
            const QByteArray line = process_.readLine().trimmed();
            if (line.startsWith("issued ")) {
                issued_ = line.mid(7).toInt();
            }
        }
    });
    process_.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--workstation"), QString::number(number),
                    QStringLiteral("--policies"), QString::number(plan.Policies),
                    QStringLiteral("--limit"), QString::number(plan.Limit.count()),
                    QStringLiteral("--figures"), figures_, QStringLiteral("--journal"),
                    folder + QStringLiteral("/journal-%1/register-journal.sqlite").arg(number)});
}

TWorkstationProcess::~TWorkstationProcess() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool TWorkstationProcess::Running() {
    return process_.state() != QProcess::NotRunning && !process_.waitForFinished(0);
}

bool TWorkstationProcess::GotThrough() const {
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}
