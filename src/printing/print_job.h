#pragma once

#include "layout/page_layout.h"

#include <QString>

class QPrintDialog;
class QWidget;
class TDesktop;

// One print request: the layout drawn on a white page image, the image written to `fileName`
// in the current directory and read back, the print dialog shown, and on confirmation one copy
// printed at one printer pixel per image pixel. The file is deleted on every way out.
void PrintPageImage(const TPageLayout& layout, const QString& fileName, TDesktop& desktop,
                    QWidget* owner, QPrintDialog& dialog);

// The current directory joined with the file name; the separator is always added.
QString PageFilePath(const QString& fileName);

// Shown when the written page file is not there to read back.
QString MissingPageFileMessage(const QString& path);
