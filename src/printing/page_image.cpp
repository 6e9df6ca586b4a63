#include "page_image.h"

#include "jpeg_picture.h"
#include "page_font.h"
#include "platform/qt_conversions.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

#if defined(__linux__)
// Backed by huge pages where the kernel offers them: touching 136.5 MB a 4 KiB page at a time
// costs more than filling it.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kAllocated = (TPageImage::kBytes + kHugePage - 1) / kHugePage * kHugePage;

unsigned char* AllocatePixels() {
    void* memory = std::aligned_alloc(kHugePage, kAllocated);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    madvise(memory, kAllocated, MADV_HUGEPAGE);
    return static_cast<unsigned char*>(memory);
}
#else
unsigned char* AllocatePixels() {
    void* memory = std::malloc(TPageImage::kBytes);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return static_cast<unsigned char*>(memory);
}
#endif

// Copies a top-down BGR image onto the page at (x, y); what falls outside is dropped.
void Blit(TPageImage& page, const QImage& image, int x, int y) {
    const QRect onPage =
        QRect(x, y, image.width(), image.height()) & QRect(0, 0, kPageWidth, kPageHeight);
    for (int row = onPage.top(); row <= onPage.bottom(); ++row) {
        std::memcpy(page.Row(row) + 3 * static_cast<std::size_t>(onPage.left()),
                    image.constScanLine(row - y) + 3 * static_cast<std::size_t>(onPage.left() - x),
                    3 * static_cast<std::size_t>(onPage.width()));
    }
}

void FillBlack(TPageImage& page, const QRect& area) {
    const QRect onPage = area & QRect(0, 0, kPageWidth, kPageHeight);
    for (int row = onPage.top(); row <= onPage.bottom(); ++row) {
        std::memset(page.Row(row) + 3 * static_cast<std::size_t>(onPage.left()), 0,
                    3 * static_cast<std::size_t>(onPage.width()));
    }
}

} // namespace

TPageImage::TPageImage() : pixels_(AllocatePixels()) {}

void TPageImage::FillWhite() {
    std::memset(pixels_.get(), 0xFF, kBytes);
}

QImage TPageImage::Region(const QRect& area) const {
    // The printer's PDF engine takes 32-bit RGB as it is; any other format it converts first and
    // then scans for transparency.
    QImage region(area.size(), QImage::Format_RGB32);
    for (int row = 0; row < area.height(); ++row) {
        const unsigned char* from = Row(area.y() + row) + 3 * static_cast<std::size_t>(area.x());
        auto* to = reinterpret_cast<QRgb*>(region.scanLine(row));
        for (int x = 0; x < area.width(); ++x, from += 3) {
            to[x] = qRgb(from[2], from[1], from[0]);
        }
    }
    return region;
}

void DrawLayout(TPageImage& page, const TPageLayout& layout, const QColor& textColour) {
    const TPageFont& font = PageFont();
    for (const TPageItem& item : layout.Items) {
        if (const auto* text = std::get_if<std::u16string>(&item.Content)) {
            // What runs on past the page's right edge is cut off; it is not even drawn.
            Blit(page, font.Cell(ToQString(*text), textColour, kPageWidth - item.X), item.X,
                 item.Y);
        } else if (const auto* picture = std::get_if<TStoredPicture>(&item.Content)) {
            DrawJpegPicture(page, item.X, item.Y, picture->Jpeg);
        } else {
            const auto& bar = std::get<TPageBar>(item.Content);
            FillBlack(page, QRect(item.X, item.Y, bar.Width, bar.Height));
        }
    }
}

std::vector<QRect> DrawnAreas(const TPageLayout& layout) {
    const QRect page(0, 0, kPageWidth, kPageHeight);
    std::vector<QRect> areas;
    for (const TPageItem& item : layout.Items) {
        QRect area;
        if (const auto* text = std::get_if<std::u16string>(&item.Content)) {
            area =
                QRect(item.X, item.Y, PageFont().Advance(ToQString(*text)), TPageFont::kCellHeight);
        } else if (const auto* bar = std::get_if<TPageBar>(&item.Content)) {
            area = QRect(item.X, item.Y, bar->Width, bar->Height);
        } else {
            area = QRect(QPoint(item.X, item.Y), page.bottomRight());
        }
        if (const QRect onPage = area & page; !onPage.isEmpty()) {
            areas.push_back(onPage);
        }
    }
    return areas;
}
