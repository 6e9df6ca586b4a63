#include "printer_paper.h"

#include "print_spooler.h"
#include "qt_conversions.h"
#include "texts/messages.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <stdexcept>

namespace {

bool Within(const QSizeF& size, const QSizeF& smallest, const QSizeF& largest) {
    return size.width() >= smallest.width() && size.height() >= smallest.height() &&
           size.width() <= largest.width() && size.height() <= largest.height();
}

bool HasA4(const QPrinter& printer) {
    // A file takes any size.
    if (!PrintsToQueue(printer)) {
        return true;
    }
    const QPrinterInfo info(printer);
    const QList<QPageSize> sizes = info.supportedPageSizes();
    // A queue that says nothing of its paper (one gone since the dialog, which the spooler's own
    // check names) is asked for A4 all the same.
    if (sizes.isEmpty()) {
        return true;
    }
    const QPageSize a4(QPageSize::A4);
    if (std::any_of(sizes.begin(), sizes.end(),
                    [&a4](const QPageSize& size) { return size.isEquivalentTo(a4); })) {
        return true;
    }
    return info.supportsCustomPageSizes() &&
           Within(a4.size(QPageSize::Point), info.minimumPhysicalPageSize().size(QPageSize::Point),
                  info.maximumPhysicalPageSize().size(QPageSize::Point));
}

} // namespace

void UseA4Sheet(QPrinter& printer) {
    const bool hasA4 = HasA4(printer);
    if (hasA4) {
        // The orientation first: the printer's margins for the size depend on it.
        printer.setPageOrientation(QPageLayout::Portrait);
    }
    if (!hasA4 || !printer.setPageSize(QPageSize(QPageSize::A4))) {
        throw std::runtime_error(
            ToQString(Messages().NoA4Sheet).arg(PrinterShownName(printer)).toStdString());
    }
}
