#include "ink_regions.h"

#include "page_image.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int kBlocks = (kPageWidth + kInkBlockColumns - 1) / kInkBlockColumns;
constexpr std::size_t kBlockBytes = 3 * kInkBlockColumns;

using TBlockInk = std::array<bool, kBlocks>;

// Marks the blocks of one row that hold a non-white pixel; false when there is none.
bool MarkInk(const unsigned char* row, TBlockInk& blocks) {
    static const std::array<unsigned char, TPageImage::kRowBytes> white = [] {
        std::array<unsigned char, TPageImage::kRowBytes> bytes;
        bytes.fill(0xFF);
        return bytes;
    }();
    if (std::memcmp(row, white.data(), TPageImage::kRowBytes) == 0) {
        return false;
    }
    for (std::size_t block = 0; block < kBlocks; ++block) {
        const std::size_t at = block * kBlockBytes;
        const std::size_t length = std::min(kBlockBytes, TPageImage::kRowBytes - at);
        if (!blocks[block] && std::memcmp(row + at, white.data(), length) != 0) {
            blocks[block] = true;
        }
    }
    return true;
}

} // namespace

std::vector<QRect> InkRegions(const TPageImage& page) {
    std::vector<QRect> regions;
    TBlockInk blocks;
    for (int top = 0; top < kPageHeight; top += kInkBandRows) {
        const int bottom = std::min(top + kInkBandRows, kPageHeight);
        blocks.fill(false);
        int firstInkRow = -1;
        int lastInkRow = -1;
        for (int y = top; y < bottom; ++y) {
            if (MarkInk(page.Row(y), blocks)) {
                firstInkRow = firstInkRow < 0 ? y : firstInkRow;
                lastInkRow = y;
            }
        }
        if (firstInkRow < 0) {
            continue;
        }
        for (int block = 0; block < kBlocks;) {
            if (!blocks[static_cast<std::size_t>(block)]) {
                ++block;
                continue;
            }
            const int first = block;
            int last = block;
            for (++block; block < kBlocks && block - last <= kInkGapBlocks; ++block) {
                if (blocks[static_cast<std::size_t>(block)]) {
                    last = block;
                }
            }
            const int left = first * kInkBlockColumns;
            const int right = std::min((last + 1) * kInkBlockColumns, kPageWidth) - 1;
            regions.emplace_back(QPoint(left, firstInkRow), QPoint(right, lastInkRow));
        }
    }
    return regions;
}
