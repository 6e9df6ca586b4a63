#pragma once

#include <QString>

class QPrinter;

// What the print spooler is asked and told around one job. Qt's CUPS engine hands the finished
// document to CUPS and ignores the answer, so a refused job would pass for a printed one; and
// CUPS would fit the page to the printable area unless told not to. Printing to a PDF file, or
// where there is no CUPS, none of this applies.

// Whether the job goes to a print queue: not to a PDF or other file.
bool PrintsToQueue(const QPrinter& printer);

// The printer as the boxes and the register name it: the queue, or the file printed into.
QString PrinterShownName(const QPrinter& printer);

// Asks the spooler to print the page at its own size, not fitted to the printable area.
void KeepPageSize(QPrinter& printer);

// Throws, naming the printer and the reason, when its queue will not print a job now: no such
// queue, no scheduler, a queue that rejects jobs or one that is stopped.
void CheckQueueTakesJobs(const QPrinter& printer);

// After the document has ended: throws, naming the printer and the spooler's reason, when the
// spooler did not accept the job.
void CheckJobAccepted(const QPrinter& printer);
