#pragma once

#include "platform/desktop.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>

// Stands in for the desktop in the benchmarks: a fixed day, dialogs confirmed or not as the
// benchmark sets up, and a save dialog that answers with one file. A box the program raises ends
// the run: a benchmark that met one did not time what it says.
class TBenchDesktop : public TDesktop {
  public:
    explicit TBenchDesktop(std::chrono::year_month_day today, bool confirmDialogs = false,
                           QString saveAs = {})
        : today_(today), confirmDialogs_(confirmDialogs), saveAs_(std::move(saveAs)) {}

    std::chrono::year_month_day Today() override { return today_; }
    TFormatSettings FormatSettings() override { return {u',', u' '}; }
    void ShowMessage(QWidget*, const QString& text) override { Fail(text); }
    bool Ask(QWidget*, const QString& text) override {
        Fail(text);
        return false;
    }
    void ShowError(QWidget*, const QString& text) override { Fail(text); }
    void OpenUrl(const QString&) override {}
    bool ExecPrintDialog(QPrintDialog&) override { return confirmDialogs_; }
    bool ExecDialog(QDialog&) override { return confirmDialogs_; }
    QString SaveFileName(QWidget*, const QString&) override { return saveAs_; }
    QString OpenFileName(QWidget*, const QString&) override { return {}; }
    QString ExistingFolder(QWidget*, const QString&) override { return {}; }

  private:
    static void Fail(const QString& text) {
        std::fprintf(stderr, "unexpected box: %s\n", qPrintable(text));
        std::exit(1);
    }

    std::chrono::year_month_day today_;
    bool confirmDialogs_;
    QString saveAs_;
};
