#pragma once

#include "platform/desktop.h"

#include <QStringList>

#include <chrono>

// Stands in for the desktop: a fixed today, chosen separators, and every box and link recorded
// instead of shown.
class TRecordingDesktop : public TDesktop {
  public:
    std::chrono::year_month_day TodayDate{std::chrono::year{2020}, std::chrono::May,
                                          std::chrono::day{27}};
    TFormatSettings Settings{u',', u' '};
    QStringList Messages, Errors, Addresses;

    std::chrono::year_month_day Today() override { return TodayDate; }
    TFormatSettings FormatSettings() override { return Settings; }
    void ShowMessage(QWidget*, const QString& text) override { Messages << text; }
    void ShowError(QWidget*, const QString& text) override { Errors << text; }
    void OpenUrl(const QString& address) override { Addresses << address; }
};
