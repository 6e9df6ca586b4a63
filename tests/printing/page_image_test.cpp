/*
 * Checks the page from drawing to storage. DrawLayout decodes JPEG pictures and sets text onto a
 * TPageImage of 6500 by 7000 pixels, InkRegions finds the rectangles that are not white, and
 * WriteBmpFile and ReadBmpFile move the page to disk and back. The tests look at single pixels of
 * the page buffer, which holds three bytes a pixel in the order blue, green, red. A new page is
 * filled explicitly, by FillWhite or row by row, before it is used.
 */
#include "printing/bmp_file.h"
#include "printing/ink_regions.h"
#include "printing/page_font.h"
#include "printing/page_image.h"
#include "support/scratch_directory.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetrics>
#include <QImageWriter>
#include <QRect>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

const QColor kInk(Qt::black);

// Does no range check, so x and y must lie on the page. The bytes are taken in reverse because red
// is stored last.
QColor PixelAt(const TPageImage& page, int x, int y) {
    const unsigned char* p = page.Row(y) + 3 * x;
    return QColor(p[2], p[1], p[0]);
}

// JPEG loses detail, so colours taken from a decoded picture are compared with a tolerance and not
// for equality.
QByteArray Jpeg(const QImage& image, int quality = 95) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// Hands over a pointer into `bytes` with its size; the callers keep the array alive until the
// drawing is done.
TStoredPicture Stored(const QByteArray& bytes) {
    return {{reinterpret_cast<const unsigned char*>(bytes.constData()),
             static_cast<std::size_t>(bytes.size())}};
}

// The smallest rectangle holding every pixel darker than mid-grey, within `area`.
QRect InkIn(const TPageImage& page, const QRect& area) {
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // QRect's right() and bottom() are the last pixels inside, hence <= in both loops.
        for (int x = area.left(); x <= area.right(); ++x) {
            if (PixelAt(page, x, y).lightness() < 128) {
                // Uniting with the empty starting rectangle gives the other one unchanged. If no
                // dark pixel is found the result stays empty, with width 0.
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

TEST(PageFont, CellIsOneHundredTwentyPixels) {
    const TPageFont font;
    const QFontMetrics metrics(font.Font());
    // The font is checked by its real metrics: ascent and descent together have to fill the cell
    // exactly, whatever size was asked for.
    EXPECT_EQ(metrics.ascent() + metrics.descent(), TPageFont::kCellHeight);
    EXPECT_FALSE(font.Font().bold());
    EXPECT_FALSE(font.Font().italic());
}

TEST(DrawLayout, TextInkStartsInItsCellOnAWhiteBoxOverThePicture) {
    QImage grey(800, 600, QImage::Format_RGB888);
    // 0x80 is 128, which InkIn does not count as dark, so the picture behind the text is not taken
    // for ink. It is still far enough from white to tell the two apart below.
    grey.fill(QColor(0x80, 0x80, 0x80));
    const QByteArray jpeg = Jpeg(grey);
    TPageImage page;
    page.FillWhite();
    const QString text = QStringLiteral("21 март");
    DrawLayout(page, {{{15, 15, Stored(jpeg)}, {100, 200, text.toStdU16String()}}}, kInk);

    const TPageFont& font = PageFont();
    // tightBoundingRect measures from the baseline, while the layout gives the top of the cell.
    // The baseline is therefore the cell's top, 200, plus the ascent.
    const QRect glyphs =
        QFontMetrics(font.Font()).tightBoundingRect(text).translated(100, 200 + font.Ascent());
    const QRect cell(100, 200, font.Advance(text), TPageFont::kCellHeight);
    // The search area is 5 pixels larger on each side, so ink that spills out of the cell is found
    // and not hidden.
    const QRect ink = InkIn(page, cell.adjusted(-5, -5, 5, 5));
    EXPECT_LE(std::abs(ink.left() - glyphs.left()), 2);
    EXPECT_LE(std::abs(ink.top() - glyphs.top()), 2);
    EXPECT_LE(std::abs(ink.bottom() - glyphs.bottom()), 2);
    // The cell is white where there is no glyph; around it the picture shows.
    EXPECT_EQ(PixelAt(page, cell.left(), cell.top()), QColor(Qt::white));
    EXPECT_EQ(PixelAt(page, cell.right(), cell.bottom()), QColor(Qt::white));
    // Two pixels outside the cell the picture's grey has to show, which proves that the white box
    // is no larger than the cell.
    EXPECT_LT(PixelAt(page, cell.left(), cell.top() - 2).lightness(), 200);
    EXPECT_LT(PixelAt(page, cell.right() + 2, cell.bottom()).lightness(), 200);
    EXPECT_LT(PixelAt(page, cell.left(), cell.bottom() + 2).lightness(), 200);
}

TEST(DrawLayout, TextRunningPastTheRightEdgeIsCutOff) {
    TPageImage page;
    page.FillWhite();
    // Far longer than the 200 columns left from x = 6300, so nearly all of the text lies beyond
    // the page. Writing there would run into the following rows or past the buffer.
    const std::u16string longFigure(20000, u'8');
    DrawLayout(page, {{{6300, 100, longFigure}}}, kInk);
    const QRect ink = InkIn(page, QRect(6200, 80, 300, 160));
    EXPECT_GT(ink.width(), 150);
    // Cut-off text still has to fill the space up to the edge; dropping a text that does not fit
    // would fail here.
    EXPECT_GE(ink.right(), 6480);
}

TEST(DrawLayout, FullPagePictureSitsFifteenPixelsInAndIsClipped) {
    // As large as the page but placed 15 pixels in, so its last 15 columns and rows fall outside
    // and are dropped. Pixel 6499 of the page shows column 6484 of the picture.
    QImage picture(kPageWidth, kPageHeight, QImage::Format_RGB888);
    picture.fill(QColor(0x20, 0x40, 0xC0));
    const QByteArray jpeg = Jpeg(picture);
    TPageImage page;
    page.FillWhite();
    DrawLayout(page, {{{15, 15, Stored(jpeg)}}}, kInk);
    for (const QPoint white :
         {QPoint(0, 0), QPoint(14, 3000), QPoint(3000, 14), QPoint(6499, 14), QPoint(14, 6999)}) {
        EXPECT_EQ(PixelAt(page, white.x(), white.y()), QColor(Qt::white))
            << white.x() << "," << white.y();
    }
    for (const QPoint covered : {QPoint(15, 15), QPoint(6499, 6999), QPoint(3000, 3000)}) {
        const QColor c = PixelAt(page, covered.x(), covered.y());
        // Blue and red differ widely in this colour, so swapped channels would fail. The tolerance
        // of 6 allows for JPEG loss.
        EXPECT_NEAR(c.blue(), 0xC0, 6) << covered.x();
        EXPECT_NEAR(c.red(), 0x20, 6) << covered.x();
    }
}

TEST(DrawLayout, GreyscalePictureDecodesAndBrokenDataThrows) {
    // A greyscale JPEG has one component per pixel where the page needs three, so both an outer
    // channel at each end of the pixel are checked for the same grey.
    QImage grey(64, 64, QImage::Format_Grayscale8);
    grey.fill(0x40);
    const QByteArray jpeg = Jpeg(grey);
    TPageImage page;
    page.FillWhite();
    DrawLayout(page, {{{10, 10, Stored(jpeg)}}}, kInk);
    EXPECT_NEAR(PixelAt(page, 40, 40).red(), 0x40, 4);
    EXPECT_NEAR(PixelAt(page, 40, 40).blue(), 0x40, 4);

    // Goes from no data at all to a picture that lacks only its last 30 bytes. Even that one has
    // to throw, so that a partly decoded picture is not printed.
    for (const QByteArray& broken :
         {QByteArray(), QByteArray("not a jpeg"), jpeg.left(40), jpeg.left(jpeg.size() - 30)}) {
        EXPECT_THROW(DrawLayout(page, {{{0, 0, Stored(broken)}}}, kInk), std::runtime_error);
    }
}

TEST(InkRegions, CoverEveryNonWhitePixelAndNothingOfAWhitePage) {
    TPageImage page;
    page.FillWhite();
    EXPECT_TRUE(InkRegions(page).empty());

    // Includes all four corners of the page, two dots that touch diagonally, two side by side, and
    // one further along the same row.
    const QPoint dots[] = {{0, 0},       {6499, 6999}, {31, 15},  {32, 16}, {3000, 2000},
                           {3001, 2000}, {3300, 2000}, {6499, 0}, {0, 6999}};
    for (const QPoint dot : dots) {
        // Changes the green byte from 0xFF to 0xFE, the smallest possible step, so the search has
        // to compare with pure white and not with a threshold.
        page.Row(dot.y())[3 * dot.x() + 1] = 0xFE; // one channel a shade off white
    }
    const std::vector<QRect> regions = InkRegions(page);
    for (const QPoint dot : dots) {
        const bool covered = std::any_of(regions.begin(), regions.end(),
                                         [&](const QRect& r) { return r.contains(dot); });
        EXPECT_TRUE(covered) << dot.x() << "," << dot.y();
    }
    long long area = 0;
    for (const QRect& region : regions) {
        EXPECT_TRUE(QRect(0, 0, kPageWidth, kPageHeight).contains(region));
        // The first and last row of a region must fall in the same band; a region may not cross a
        // band's border.
        EXPECT_EQ(region.top() / kInkBandRows, region.bottom() / kInkBandRows);
        area += static_cast<long long>(region.width()) * region.height();
    }
    // A few dots need a few small regions, not whole bands.
    EXPECT_LT(area, 20LL * kInkBlockColumns * kInkBandRows);

    // Covers exactly the two neighbouring dots. Region turns the page's three bytes a pixel into a
    // 32-bit image, and the changed green must arrive as green.
    const QImage region = page.Region(QRect(3000, 2000, 2, 1));
    EXPECT_EQ(region.format(), QImage::Format_RGB32);
    EXPECT_EQ(region.pixel(0, 0), qRgb(0xFF, 0xFE, 0xFF));
    EXPECT_EQ(region.pixel(1, 0), qRgb(0xFF, 0xFE, 0xFF));
}

TEST(BmpFile, RoundTripsThePageBottomUp) {
    TScratchDirectory scratch;
    TPageImage page;
    for (int y = 0; y < kPageHeight; ++y) {
        // The remainder keeps the value within a byte and makes neighbouring rows differ, so a row
        // that is moved or swapped is noticed.
        std::memset(page.Row(y), y % 251, TPageImage::kRowBytes);
    }
    // Row 0 is filled with 0, so the 7 marks its first byte and shows which end of the row comes
    // first.
    page.Row(0)[0] = 7; // blue of the top-left pixel
    const QString path = scratch.FilePath("page.bmp");
    WriteBmpFile(page, path);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The two BMP headers take 14 + 40 = 54 bytes. A row is 3 x 6500 = 19500 bytes, already a
    // multiple of four, so the format's row padding adds nothing.
    EXPECT_EQ(file.size(), 54 + 19500LL * 7000);
    const QByteArray header = file.read(54);
    EXPECT_EQ(header.left(2), "BM");
    // Offsets 18, 22 and 28 hold the width, the height and the bits per pixel. A positive height
    // means the rows are stored from the bottom up.
    EXPECT_EQ(qFromLittleEndian<qint32>(header.constData() + 18), 6500);
    EXPECT_EQ(qFromLittleEndian<qint32>(header.constData() + 22), 7000);
    EXPECT_EQ(qFromLittleEndian<quint16>(header.constData() + 28), 24);
    // The first stored row is the page's bottom row; the top row comes last.
    EXPECT_EQ(static_cast<unsigned char>(file.read(1)[0]), (kPageHeight - 1) % 251);
    file.seek(54 + 19500LL * 6999);
    EXPECT_EQ(file.read(1)[0], 7);
    file.close();

    TPageImage back;
    ReadBmpFile(path, back);
    for (int y = 0; y < kPageHeight; ++y) {
        // Stops at the first row that differs, so a shifted page does not give thousands of
        // messages.
        ASSERT_EQ(std::memcmp(back.Row(y), page.Row(y), TPageImage::kRowBytes), 0) << y;
    }
}

TEST(BmpFile, ReplacesAFileAndALinkWithoutFollowingIt) {
    TScratchDirectory scratch;
    TPageImage page;
    page.FillWhite();
    const QString path = scratch.FilePath("vedovezi1.bmp");
    {
        // The block closes the file before WriteBmpFile has to replace it.
        QFile stale(path);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("stale");
    }
    WriteBmpFile(page, path);
    // The exact size shows that nothing of the old content is left over.
    EXPECT_EQ(QFileInfo(path).size(), 54 + 19500LL * 7000);

    const QString target = scratch.FilePath("someone-elses.txt");
    {
        QFile other(target);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("keep me");
    }
    // A link cannot be created under a name that exists, so the page written above is removed
    // first.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(target, path));
    WriteBmpFile(page, path);
    // Opening the path for writing would follow the link and overwrite the target. The link itself
    // has to be replaced by an ordinary file, and the target must keep its content.
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    QFile other(target);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "keep me");
}

TEST(BmpFile, UncreatableFileNamesThePathAndTheReason) {
    TPageImage page;
    page.FillWhite();
    // The directory is missing, so creating the file fails, and WriteBmpFile must report that
    // without creating the directory.
    const QString path = QStringLiteral("/nonexistent-dir/vedovezi1.bmp");
    try {
        WriteBmpFile(page, path);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(
            e.what(),
            "Cannot create file \"/nonexistent-dir/vedovezi1.bmp\". No such file or directory");
    }
}

TEST(BmpFile, ReadingSomethingElseThrows) {
    TScratchDirectory scratch;
    QFile other(scratch.FilePath("other.bmp"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // 100 bytes are more than the 54 of the headers, so the file has to be refused for its content
    // and not for being too short.
    other.write(QByteArray(100, 'x'));
    // Closing writes out the buffered bytes; without it the reader could find an empty file.
    other.close();
    TPageImage page;
    EXPECT_THROW(ReadBmpFile(scratch.FilePath("other.bmp"), page), std::runtime_error);
    EXPECT_THROW(ReadBmpFile(scratch.FilePath("missing.bmp"), page), std::runtime_error);
}

} // namespace
