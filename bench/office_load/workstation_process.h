#pragma once

#include "office_run.h"

#include <QProcess>
#include <QString>

// One workstation of the office load, this program started again with --workstation: its journal
// and figures in the run's folder, its progress read off its output as it issues. Killed with the
// object if it is still running.
class TWorkstationProcess {
  public:
    TWorkstationProcess(int number, const TOfficePlan& plan, const QString& folder);
    ~TWorkstationProcess();
    TWorkstationProcess(const TWorkstationProcess&) = delete;
    TWorkstationProcess& operator=(const TWorkstationProcess&) = delete;

    // The policies it has said it issued.
    int Issued() const { return issued_; }
    bool Running();
    // Whether it ended by itself, through every policy.
    bool GotThrough() const;
    const QString& FiguresPath() const { return figures_; }

  private:
    QString figures_;
    QProcess process_;
    int issued_ = 0;
};
