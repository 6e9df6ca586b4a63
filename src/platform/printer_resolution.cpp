/*
 * Finds a printer's dots per inch: PDF output has a fixed value, a CUPS queue is asked for its
 * default, and without CUPS Qt's own figure is used. CupsDefaultResolution gives 0 when the queue,
 * its information or the attribute cannot be had, and PrinterOwnResolution then falls back to the
 * PDF value.
 */
#include "printer_resolution.h"

#include <QPrinter>

#if defined(NOTARY_HAVE_CUPS)
#include "cups_queue.h"

#include <memory>
#endif

namespace {

// The page image is 7000 pixels high for an A4 sheet at 600 dpi.
constexpr int kPdfFileResolution = 600;

#if defined(NOTARY_HAVE_CUPS)
int CupsDefaultResolution(const QString& queue) {
    const TCupsDest dest = NamedDest(queue);
    if (!dest) {
        return 0;
    }
    const std::unique_ptr<cups_dinfo_t, void (*)(cups_dinfo_t*)> info(
        cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()), cupsFreeDestInfo);
    if (!info) {
        return 0;
    }
    ipp_attribute_t* resolution =
        cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest.get(), info.get(), "printer-resolution");
    if (resolution == nullptr) {
        return 0;
    }
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int x = ippGetResolution(resolution, 0, &y, &units);
    // Only the horizontal figure is returned; 240 dots per centimetre become 609.6 + 0.5, cut to
    // 610 per inch.
    return units == IPP_RES_PER_CM ? static_cast<int>(x * 2.54 + 0.5) : x;
}
#endif

} // namespace

int PrinterOwnResolution(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        return kPdfFileResolution;
    }
#if defined(NOTARY_HAVE_CUPS)
    const int dpi = CupsDefaultResolution(printer.printerName());
    return dpi > 0 ? dpi : kPdfFileResolution;
#else
    // Elsewhere the high-resolution mode is the device's own resolution.
    return printer.resolution();
#endif
}
