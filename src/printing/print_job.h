#pragma once

#include "layout/page_layout.h"

#include <QString>

#include <functional>

class QPrintDialog;
class QPrinter;
class QWidget;
class TAlignmentSettings;
class TDesktop;
struct TPrinterAlignment;

// One print request: the layout drawn on a white page image, the image written to `fileName`
// in the current directory and read back, the print dialog shown, and on confirmation one copy
// printed with one image pixel 1/600 inch on the paper, moved and stretched by the chosen
// printer's saved alignment. A job the spooler does not take is an error. The file is deleted on
// every way out.
// `onAccepted`, when given, runs once the spooler has taken the job, before the page file is
// deleted; what it throws ends the request like any other error.
void PrintPageImage(const TPageLayout& layout, const QString& fileName, TDesktop& desktop,
                    QWidget* owner, QPrintDialog& dialog, TAlignmentSettings& alignments,
                    const std::function<void(const QPrinter&)>& onAccepted = {});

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
