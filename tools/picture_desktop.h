#pragma once

// The desktop of the programs that draw the README's pictures of windows: it shows nothing, as
// the windows are only drawn, and today is the day the picture is of.
#include "platform/desktop.h"

class TPictureDesktop : public TDesktop {
  public:
    explicit TPictureDesktop(std::chrono::year_month_day today) : today_(today) {}
    std::chrono::year_month_day Today() override { return today_; }
    TFormatSettings FormatSettings() override { return {u',', u' '}; }
    void ShowMessage(QWidget*, const QString&) override {}
    bool Ask(QWidget*, const QString&) override { return false; }
    void ShowError(QWidget*, const QString&) override {}
    void OpenUrl(const QString&) override {}
    bool ExecPrintDialog(QPrintDialog&) override { return false; }
    bool ExecDialog(QDialog&) override { return false; }
    QString SaveFileName(QWidget*, const QString&) override { return {}; }
    QString OpenFileName(QWidget*, const QString&) override { return {}; }
    QString ExistingFolder(QWidget*, const QString&) override { return {}; }

  private:
    std::chrono::year_month_day today_;
};
