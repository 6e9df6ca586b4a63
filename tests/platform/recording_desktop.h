#pragma once

#include "platform/desktop.h"

#include <QList>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>

#include <chrono>
#include <functional>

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
    // The questions asked, and the stand-in user's answer to each.
    QStringList Questions;
    bool AnswerYes = true;
    bool Ask(QWidget*, const QString& text) override {
        Questions << text;
        return AnswerYes;
    }
    void ShowError(QWidget*, const QString& text) override { Errors << text; }
    void OpenUrl(const QString& address) override { Addresses << address; }

    // What the dialog showed each time, and what the stand-in user does in it.
    struct TDialogShown {
        QAbstractPrintDialog::PrintDialogOptions Options;
        int MinPage, MaxPage, FromPage, ToPage;
    };
    QList<TDialogShown> Dialogs;
    bool ConfirmPrint = true;
    int CopiesChosen = 3;
    QString PdfOutput;   // print to this PDF file when set
    QString PrinterName; // or to this queue
    // The paper the stand-in user leaves chosen; left invalid, a queue chosen brings its default
    // paper, as in Qt's own dialog.
    QPageSize Paper;
    // What happens elsewhere while the dialog is open.
    std::function<void()> AfterPrintDialog;

    // The stand-in user's work in one of the program's own dialogs, and whether they accept it.
    std::function<bool(QDialog&)> OnDialog = [](QDialog&) { return false; };
    int DialogsShown = 0;
    bool ExecDialog(QDialog& dialog) override {
        ++DialogsShown;
        return OnDialog(dialog);
    }

    // Where the stand-in user saves; empty to cancel.
    QString SaveAs;
    QString SaveFileName(QWidget*, const QString&) override { return SaveAs; }
    // The file the stand-in user opens; empty to cancel.
    QString OpenFrom;
    QString OpenFileName(QWidget*, const QString&) override { return OpenFrom; }
    // The folder the stand-in user picks; empty to cancel.
    QString Folder;
    QString ExistingFolder(QWidget*, const QString&) override { return Folder; }

    bool ExecPrintDialog(QPrintDialog& dialog) override {
        Dialogs.append({dialog.options(), dialog.minPage(), dialog.maxPage(), dialog.fromPage(),
                        dialog.toPage()});
        QPrinter& printer = *dialog.printer();
        if (!PdfOutput.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(PdfOutput);
        } else if (!PrinterName.isEmpty()) {
            printer.setOutputFormat(QPrinter::NativeFormat);
            printer.setPrinterName(PrinterName);
        }
        if (Paper.isValid()) {
            printer.setPageSize(Paper);
        } else if (!PrinterName.isEmpty()) {
            printer.setPageSize(QPrinterInfo(printer).defaultPageSize());
        }
        printer.setCopyCount(CopiesChosen);
        if (AfterPrintDialog) {
            AfterPrintDialog();
        }
        return ConfirmPrint;
    }
};
