/*
 * Finds the inked parts of a page by comparing its rows with a white one, band by band. For each
 * band the drawn areas pick the candidate blocks and the rows to look at, MarkInk gathers the
 * inked blocks over those rows, and runs of inked blocks become rectangles. The rectangles come
 * out from top to bottom and, within a band, from left to right.
 */
#include "ink_regions.h"

#include "page_image.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Rounded up, so the last block may be narrower: a width of 100 would give (100 + 31) / 32 = 4
// blocks, the last with 4 columns.
constexpr int kBlocks = (kPageWidth + kInkBlockColumns - 1) / kInkBlockColumns;
constexpr std::size_t kBlockBytes = 3 * kInkBlockColumns;

using TBlockInk = std::array<bool, kBlocks>;

const std::array<unsigned char, TPageImage::kRowBytes>& WhiteRow() {
    static const std::array<unsigned char, TPageImage::kRowBytes> white = [] {
        std::array<unsigned char, TPageImage::kRowBytes> bytes;
        bytes.fill(0xFF);
        return bytes;
    }();
    return white;
}

// Marks those of the `candidates` blocks of one row that hold a non-white pixel; false when none
// does.
bool MarkInk(const unsigned char* row, const TBlockInk& candidates, bool wholeRow,
             TBlockInk& blocks) {
    // Most rows of a page are white: one look at the whole row settles them.
    if (wholeRow && std::memcmp(row, WhiteRow().data(), TPageImage::kRowBytes) == 0) {
        return false;
    }
    bool any = false;
    for (std::size_t block = 0; block < kBlocks; ++block) {
        if (!candidates[block]) {
            continue;
        }
        const std::size_t at = block * kBlockBytes;
        // The last block ends with the row's pixels rather than at a full 96 bytes, so the
        // comparison stays inside both rows.
        const std::size_t length = std::min(kBlockBytes, TPageImage::kRowBytes - at);
        if (std::memcmp(row + at, WhiteRow().data(), length) != 0) {
            blocks[block] = true;
            any = true;
        }
    }
    return any;
}

} // namespace

std::vector<QRect> InkRegions(const TPageImage& page) {
    return InkRegions(page, {QRect(0, 0, kPageWidth, kPageHeight)});
}

std::vector<QRect> InkRegions(const TPageImage& page, const std::vector<QRect>& drawn) {
    std::vector<QRect> regions;
    TBlockInk blocks;
    TBlockInk candidates;
    for (int top = 0; top < kPageHeight; top += kInkBandRows) {
        const int bottom = std::min(top + kInkBandRows, kPageHeight);
        const QRect band(0, top, kPageWidth, bottom - top);
        candidates.fill(false);
        // An empty range to start with: when no area meets the band, firstRow stays past lastRow
        // and the row loop does not run.
        int firstRow = bottom, lastRow = top - 1;
        for (const QRect& area : drawn) {
            // Clipping to the band also clips to the page's width, which keeps the block indexes
            // below in range for areas that hang over the edge.
            const QRect part = area & band;
            if (part.isEmpty()) {
                continue;
            }
            firstRow = std::min(firstRow, part.top());
            lastRow = std::max(lastRow, part.bottom());
            for (int block = part.left() / kInkBlockColumns;
                 block <= part.right() / kInkBlockColumns; ++block) {
                candidates[static_cast<std::size_t>(block)] = true;
            }
        }
        const bool wholeRow = std::all_of(candidates.begin(), candidates.end(),
                                          [](bool candidate) { return candidate; });
        blocks.fill(false);
        int firstInkRow = -1;
        int lastInkRow = -1;
        for (int y = firstRow; y <= lastRow; ++y) {
            if (MarkInk(page.Row(y), candidates, wholeRow, blocks)) {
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
            // With a gap of 1, a single white block already ends a run. For inked blocks 2, 3 and
            // 5 the loop stops at 5, since 5 - 3 is 2; that gives columns 64 to 127, and the outer
            // loop starts again at 5 for 160 to 191.
            for (++block; block < kBlocks && block - last <= kInkGapBlocks; ++block) {
                if (blocks[static_cast<std::size_t>(block)]) {
                    last = block;
                }
            }
            const int left = first * kInkBlockColumns;
            const int right = std::min((last + 1) * kInkBlockColumns, kPageWidth) - 1;
            // Both corners are inclusive, as this QRect constructor takes them. The sides lie on
            // block edges, while the top and bottom are the band's first and last inked rows,
            // shared by all its rectangles.
            regions.emplace_back(QPoint(left, firstInkRow), QPoint(right, lastInkRow));
        }
    }
    return regions;
}
