#pragma once

class QPrinter;

// The resolution the chosen printer prints at, in dots per inch, for one device pixel per page
// image pixel. Qt's high-resolution mode reports a fixed 1200 for every CUPS queue and PDF file,
// which would print the page at half its size on the pre-printed form; the queue's own default
// resolution is asked of CUPS instead, and a PDF file is printed at 600.
int PrinterOwnResolution(const QPrinter& printer);
