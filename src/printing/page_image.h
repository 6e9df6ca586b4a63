#pragma once

#include "layout/page_layout.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

// The 6500 x 7000 page, 24 bits per pixel, in one buffer laid out as a 24-bit BMP file's pixel
// data: rows bottom-up, each kRowBytes long, bytes in blue, green, red order. The file is then
// the buffer written in one go.
class TPageImage {
  public:
    static constexpr std::size_t kRowBytes = std::size_t{kPageWidth} * 3;
    static constexpr std::size_t kBytes = kRowBytes * kPageHeight;

    // The buffer's contents are left as they come: FillWhite or a file read sets them.
    TPageImage();

    void FillWhite();

    // Row y counted from the top of the page.
    unsigned char* Row(int y) { return Pixels() + RowOffset(y); }
    const unsigned char* Row(int y) const { return Pixels() + RowOffset(y); }

    unsigned char* Pixels() { return pixels_.get(); }
    const unsigned char* Pixels() const { return pixels_.get(); }

    // A top-down copy of a rectangle of the page, 32-bit RGB.
    QImage Region(const QRect& area) const;

  private:
    static std::size_t RowOffset(int y) {
        return kRowBytes * static_cast<std::size_t>(kPageHeight - 1 - y);
    }

    struct TFree {
        void operator()(unsigned char* pixels) const { std::free(pixels); }
    };
    std::unique_ptr<unsigned char, TFree> pixels_;
};

// Texts in the page font on their white cells, pictures at their own size, clipped.
void DrawLayout(TPageImage& page, const TPageLayout& layout, const QColor& textColour);

// Where DrawLayout draws on the page: each text's cell, each bar, and from each picture's corner
// to the page's edges.
std::vector<QRect> DrawnAreas(const TPageLayout& layout);
