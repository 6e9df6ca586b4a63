#pragma once

#include "seal/seal_placement.h"

// The seal's place on page one, as the office set it (QSettings "notary-polis"/"seal"), and set
// anew from the preview.
TSealPlacement SavedSealPlacement();
void SaveSealPlacement(const TSealPlacement& placement);
