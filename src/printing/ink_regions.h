#pragma once

#include <QRect>

#include <vector>

class TPageImage;

// Rectangles that together hold every pixel of the page that is not pure white. The page is
// looked at in bands of kInkBandRows rows and blocks of kInkBlockColumns columns; within a band,
// inked blocks closer than kInkGapBlocks white blocks join one rectangle. White on white paper
// prints as nothing, so a printer needs only these.
inline constexpr int kInkBandRows = 16;
inline constexpr int kInkBlockColumns = 32;
inline constexpr int kInkGapBlocks = 1;

std::vector<QRect> InkRegions(const TPageImage& page);

// The same, looking only within `drawn`: the rest of a page filled white and drawn on only there
// is known to be white, and need not be read through.
std::vector<QRect> InkRegions(const TPageImage& page, const std::vector<QRect>& drawn);
