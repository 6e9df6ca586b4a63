#pragma once

#include "alignment/printer_alignment.h"
#include "layout/page_layout.h"

#include <QSizeF>

#include <cstddef>
#include <vector>

class QPainter;
class QPrinter;
class TPageImage;

// Where the page goes on the printer as it is set up now: one page image pixel is 1/600 inch on
// the paper, moved and stretched by the alignment; device pixels from the printable area's
// corner.
TPageTransform PrinterPageTransform(const QPrinter& printer, const TPrinterAlignment& alignment);

// The printable area's size in device pixels.
QSizeF PrintableArea(const QPrinter& printer);

// A page of texts alone goes to the printer pixel for pixel; a page with a photograph-like picture
// may go as JPEG, which is what that picture is already.
bool PrintsLossless(const TPageLayout& layout);

// The page image, with `layout` drawn on it, through the transform: only its inked regions, as
// white prints as nothing, and losslessly where PrintsLossless says so.
void PaintPageImage(QPainter& painter, const TPageImage& image, const TPageLayout& layout,
                    const TPageTransform& transform);

// The indexes of the layout's texts that leave the printable area.
std::vector<std::size_t> TextsPastPrintableArea(const TPageLayout& layout,
                                                const TPageTransform& transform,
                                                const QSizeF& printable);
