#pragma once

#include "page_layout.h"

#include <QColor>
#include <QImage>

#include <cstddef>
#include <memory>

// The 6500 x 7000 page, 24 bits per pixel, in one buffer: rows top-down, each kRowBytes long,
// bytes in blue, green, red order, as a 24-bit BMP stores them.
class TPageImage {
  public:
    static constexpr std::size_t kRowBytes = std::size_t{kPageWidth} * 3;
    static constexpr std::size_t kBytes = kRowBytes * kPageHeight;

    // The buffer's contents are left as they come: Fill or a file read sets them.
    TPageImage();

    void FillWhite();
    unsigned char* Row(int y) { return pixels_.get() + kRowBytes * static_cast<std::size_t>(y); }
    const unsigned char* Row(int y) const {
        return pixels_.get() + kRowBytes * static_cast<std::size_t>(y);
    }

    // A QImage over rows [y, y + rows) of the buffer; valid while this page lives.
    QImage Band(int y, int rows);
    const QImage Band(int y, int rows) const;

  private:
    std::unique_ptr<unsigned char[]> pixels_;
};

// Texts in the page font on their white cells, pictures at their own size, clipped.
void DrawLayout(TPageImage& page, const TPageLayout& layout, const QColor& textColour);
