#pragma once

#include "alignment/printer_alignment.h"
#include "form_origin.h"
#include "page_placement.h"

// The printer's alignment that puts the page's corner on the form origin at true size, from where
// the calibration sheet printed with `printedWith` landed. Throws TMeasurementRefused
// (BeyondAlignment) when that needs more than the alignment's limits.
TPrinterAlignment AlignmentFromPlacement(const TPagePlacement& measured,
                                         const TPrinterAlignment& printedWith,
                                         const TFormOrigin& origin);
