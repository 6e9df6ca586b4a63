#pragma once

#include "layout/page_layout.h"

#include <string_view>
#include <vector>

// Where the seal goes on page one: its top-left corner (that of its quiet zone) in mm from the
// page's corner, and the side it may take, 20 to 35 mm. The office sets it once for its forms.
struct TSealPlacement {
    double XMm = 160, YMm = 250, SizeMm = 35;
    static constexpr double kSmallest = 20, kLargest = 35;
};

// The placement with its size kept within what a seal may take and its corner on the page.
TSealPlacement Kept(TSealPlacement placement);

// The page items that print the seal's text there, its modules whole pixels of the page image.
std::vector<TPageItem> SealItems(std::string_view sealText, const TSealPlacement& placement);

// The square the seal takes on the page, in pixels, for the preview: x, y and side.
struct TSealSquare {
    int X = 0, Y = 0, Side = 0;
};
TSealSquare SealSquare(const TSealPlacement& placement);
