#pragma once

#include "policy/numbers.h"

#include <QString>

#include <chrono>

class QDialog;
class QLocale;
class QPrintDialog;
class QWidget;

// Everything the window asks of the desktop it runs on. The program uses TQtDesktop; tests put
// a recording stand-in in its place so that every path runs without a modal box or a clock.
class TDesktop {
  public:
    virtual ~TDesktop() = default;

    // The computer's local date.
    virtual std::chrono::year_month_day Today() = 0;
    // The user's regional separators, read afresh at every call.
    virtual TFormatSettings FormatSettings() = 0;
    // No icon, one OK button, centred on the work area of the screen holding `owner`.
    virtual void ShowMessage(QWidget* owner, const QString& text) = 0;
    // The same with a question: Yes and No, No the default; true for Yes.
    virtual bool Ask(QWidget* owner, const QString& text) = 0;
    // Error icon, one OK button; `text` already has its full stop.
    virtual void ShowError(QWidget* owner, const QString& text) = 0;
    // The desktop's default handler for a web address; its result is ignored.
    virtual void OpenUrl(const QString& address) = 0;
    // The modal print dialog with its current settings; true when the user confirms.
    virtual bool ExecPrintDialog(QPrintDialog& dialog) = 0;
    // Any other modal dialog of the program's own; true when the user accepts it.
    virtual bool ExecDialog(QDialog& dialog) = 0;
    // The file to save under, chosen in the desktop's save dialog; empty when cancelled.
    virtual QString SaveFileName(QWidget* owner, const QString& suggested) = 0;
    // The file to open, chosen in the desktop's open dialog among those `filter` lets through
    // (Qt's filter text); empty when cancelled.
    virtual QString OpenFileName(QWidget* owner, const QString& filter) = 0;
    // A folder, chosen in the desktop's folder dialog titled `title`; empty when cancelled.
    virtual QString ExistingFolder(QWidget* owner, const QString& title) = 0;
};

class TQtDesktop : public TDesktop {
  public:
    std::chrono::year_month_day Today() override;
    TFormatSettings FormatSettings() override;
    void ShowMessage(QWidget* owner, const QString& text) override;
    bool Ask(QWidget* owner, const QString& text) override;
    void ShowError(QWidget* owner, const QString& text) override;
    void OpenUrl(const QString& address) override;
    bool ExecPrintDialog(QPrintDialog& dialog) override;
    bool ExecDialog(QDialog& dialog) override;
    QString SaveFileName(QWidget* owner, const QString& suggested) override;
    QString OpenFileName(QWidget* owner, const QString& filter) override;
    QString ExistingFolder(QWidget* owner, const QString& title) override;
};

// The executable's file name up to its first full stop, every character after the first in
// lower case and the first as it is: "notary-polis" gives "notary-polis", "NOTARY.Polis.exe"
// gives "Notary". Captions every box.
QString ApplicationTitle();
QString ApplicationTitleFor(const QString& executablePath);

// The separators of a locale; '.' and ',' where the locale gives none of one character.
TFormatSettings FormatSettingsOf(const QLocale& locale);
