/*
 * Talks to CUPS around one print job; in a build without NOTARY_HAVE_CUPS the scaling option and
 * both checks do nothing. PrintsToQueue decides first whether a queue is involved, and output to a
 * file passes through untouched. A refusal leaves as a runtime_error that Refused builds from the
 * printer's name and a reason. CheckJobAccepted reads CUPS's last error, so it has to follow the
 * end of the document with no other CUPS request in between on that thread.
 */
#include "print_spooler.h"

#include "qt_conversions.h"
#include "texts/messages.h"

#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>

#include <stdexcept>

#if defined(NOTARY_HAVE_CUPS)
#include "cups_queue.h"
#endif

namespace {

[[noreturn]] void Refused(const QPrinter& printer, const QString& reason) {
    throw std::runtime_error(
        ToQString(Messages().PrinterRefused).arg(printer.printerName(), reason).toStdString());
}

#if defined(NOTARY_HAVE_CUPS)
// Qt's CUPS engine takes extra job options as this engine property, a list of names and values
// in turn; its own print dialog puts its options there too.
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QString LastCupsError() {
    return QString::fromUtf8(cupsLastErrorString());
}
#endif

} // namespace

bool PrintsToQueue(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty();
}

QString PrinterShownName(const QPrinter& printer) {
    return PrintsToQueue(printer) ? printer.printerName() : printer.outputFileName();
}

void KeepPageSize(QPrinter& printer) {
#if defined(NOTARY_HAVE_CUPS)
    if (!PrintsToQueue(printer)) {
        return;
    }
    QPrintEngine* engine = printer.printEngine();
    // The list is read, changed and written back whole, so options already put there by the print
    // dialog survive.
    QStringList options = engine->property(kCupsOptions).toStringList();
    const QString name = QStringLiteral("print-scaling");
    // In {"media", "A4", "print-scaling", "fit"} the match is at i = 2, and the name goes together
    // with its value.
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options[i] == name) {
            options.remove(i, 2);
            break;
        }
    }
    options << name << QStringLiteral("none");
    engine->setProperty(kCupsOptions, options);
#else
    (void)printer;
#endif
}

void CheckQueueTakesJobs(const QPrinter& printer) {
#if defined(NOTARY_HAVE_CUPS)
    if (!PrintsToQueue(printer)) {
        return;
    }
    const TCupsDest dest = NamedDest(printer.printerName());
    if (!dest) {
        // No destination with an OK status means that CUPS has no such queue; otherwise its own
        // error text is the reason.
        Refused(printer, cupsLastError() == IPP_STATUS_OK ? ToQString(Messages().NoSuchQueue)
                                                          : LastCupsError());
    }
    const auto option = [&dest](const char* name) {
        const char* value = cupsGetOption(name, dest->num_options, dest->options);
        return value != nullptr ? QString::fromUtf8(value) : QString();
    };
    const QString why = option("printer-state-message");
    const auto withWhy = [&why](std::u16string_view reason) {
        return why.isEmpty() ? ToQString(reason)
                             : ToQString(reason) + QStringLiteral(" (") + why + u')';
    };
    if (option("printer-is-accepting-jobs") == u"false") {
        Refused(printer, withWhy(Messages().QueueNotAccepting));
    }
    // Option values are text, so the state's number is turned into text to compare them.
    if (option("printer-state") == QString::number(IPP_PSTATE_STOPPED)) {
        Refused(printer, withWhy(Messages().QueueStopped));
    }
#else
    (void)printer;
#endif
}

void CheckJobAccepted(const QPrinter& printer) {
#if defined(NOTARY_HAVE_CUPS)
    // The engine's last request in this thread was the job's submission.
    if (PrintsToQueue(printer) && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        Refused(printer, LastCupsError());
    }
#else
    (void)printer;
#endif
}
