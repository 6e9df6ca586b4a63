#pragma once

// A CUPS queue as the scheduler describes it, for the layer's code that asks CUPS directly.
// Included only where there is CUPS.

#include <QString>

#include <cups/cups.h>

#include <memory>

using TCupsDest = std::unique_ptr<cups_dest_t, void (*)(cups_dest_t*)>;

// Null when there is no such queue or no scheduler answers; cupsLastError() then says which.
inline TCupsDest NamedDest(const QString& queue) {
    return TCupsDest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr),
                     [](cups_dest_t* dest) { cupsFreeDests(1, dest); });
}
