#pragma once

#include "alignment/printer_alignment.h"
#include "layout/page_layout.h"

#include <QString>

#include <functional>

class QPrintDialog;
class QPrinter;
class QWidget;
class TAlignmentSettings;
class TDesktop;

// What the caller does at two points of one print request; either may be left empty.
struct TPrintHooks {
    // Runs once the operator has chosen the printer and it is set up for the page, with the
    // transform the page is to print through, before anything is sent. False, or what it throws,
    // ends the request with nothing printed (false says nothing more).
    std::function<bool(const QPrinter&, const TPageTransform&)> BeforeSending;
    // Runs after it: what is to be drawn on the page besides the layout, known only once the
    // printer is chosen (the seal, which names the form claimed then). It is not in the page file.
    std::function<TPageLayout()> AddedToPage;
    // Runs once the spooler has taken the job, before the page file is deleted; what it throws
    // ends the request like any other error.
    std::function<void(const QPrinter&)> OnAccepted;
};

// One print request: the layout drawn on a white page image, the image written to `fileName`
// in the current directory and read back, the print dialog shown, and on confirmation one copy
// printed on an A4 sheet with one image pixel 1/600 inch on the paper, moved and stretched by the
// chosen printer's saved alignment. A printer without A4 and a job the spooler does not take are
// errors. The file is deleted on every way out.
void PrintPageImage(const TPageLayout& layout, const QString& fileName, TDesktop& desktop,
                    QWidget* owner, QPrintDialog& dialog, TAlignmentSettings& alignments,
                    const TPrintHooks& hooks = {});

// The name a printer's alignment is saved under; empty for a PDF file, which takes none.
QString AlignmentKey(const QPrinter& printer);

// The alignment the printer prints with now; a saved one that cannot be used is reported once,
// in the message box, and counts as none.
TPrinterAlignment CurrentAlignment(const QPrinter& printer, TAlignmentSettings& alignments,
                                   TDesktop& desktop, QWidget* owner);

// The current directory joined with the file name; the separator is always added.
QString PageFilePath(const QString& fileName);

// Shown when the written page file is not there to read back.
QString MissingPageFileMessage(const QString& path);
