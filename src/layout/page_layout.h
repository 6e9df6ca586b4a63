#pragma once

#include <span>
#include <string>
#include <variant>
#include <vector>

// The compressed bytes of a picture stored with the program (a JPEG), owned by whoever stores
// it for the run; decoded only when a page is drawn.
struct TStoredPicture {
    std::span<const unsigned char> Jpeg;
};

// A solid black rectangle: the lines, boxes and ruler ticks of the calibration sheet.
struct TPageBar {
    int Width, Height;
};

// A text, a picture or a bar whose top-left corner goes to (X, Y) in pixels of the page image
// (x to the right, y downwards).
struct TPageItem {
    int X;
    int Y;
    std::variant<std::u16string, TStoredPicture, TPageBar> Content;
};

// One page's items in drawing order.
struct TPageLayout {
    std::vector<TPageItem> Items;
};

// The page image every layout is drawn on.
inline constexpr int kPageWidth = 6500;
inline constexpr int kPageHeight = 7000;
