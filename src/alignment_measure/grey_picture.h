#pragma once

#include <vector>

// A scan or a photo in 256 greys, rows top-down, Width bytes each. DotsPerInch is what the
// scanner or the file says; 0 when nothing does (a camera's picture).
struct TGreyPicture {
    int Width = 0, Height = 0;
    double DotsPerInch = 0;
    std::vector<unsigned char> Pixels;
};
