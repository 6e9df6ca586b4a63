#pragma once

#include <span>

class TPageImage;

// Decodes a JPEG straight into the page with its top-left corner at (x, y), at its own size;
// whatever falls outside the page is dropped. Throws std::runtime_error for data libjpeg
// cannot decode.
void DrawJpegPicture(TPageImage& page, int x, int y, std::span<const unsigned char> jpeg);
