/*
 * Renders text in the page font by placing glyph masks along a pen and blending them in the wanted
 * colour onto white. The font's size is worked out once, at construction; Glyph then draws each
 * mask at first use and keeps it in glyphs_. Advance and Cell take their width from the same sum,
 * so a text's measured area matches its picture unless that is cut. The cache changes inside const
 * methods without a lock, so calls on a shared font must not overlap.
 */
#include "page_font.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QFont PageFontOfCell(int cellHeight) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    // The cell height asked for is the em size scaled by the face's ascent plus descent.
    constexpr int reference = 1000;
    // Measured at a large size to keep rounding small. If ascent plus descent came to 1117 here, a
    // cell of 120 would need 120 / 1.117 = 107.4, so 107 pixels.
    font.setPixelSize(reference);
    const QFontMetricsF metrics(font);
    const double cellPerEm = (metrics.ascent() + metrics.descent()) / reference;
    font.setPixelSize(static_cast<int>(std::lround(cellHeight / cellPerEm)));
    return font;
}

} // namespace

TPageFont::TPageFont()
    : font_(PageFontOfCell(kCellHeight)), raw_(QRawFont::fromFont(font_)),
      ascent_(static_cast<int>(std::lround(raw_.ascent()))) {}

namespace {

int TotalAdvance(const QList<QPointF>& advances) {
    double width = 0;
    for (const QPointF& advance : advances) {
        width += advance.x();
    }
    // Rounded once, at the end: three advances of 10.4 make 31, where rounding each would give 30.
    return static_cast<int>(std::lround(width));
}

} // namespace

int TPageFont::Advance(const QString& text) const {
    return TotalAdvance(raw_.advancesForGlyphIndexes(raw_.glyphIndexesForString(text)));
}

const TPageFont::TGlyph& TPageFont::Glyph(quint32 index) const {
    auto found = glyphs_.find(index);
    if (found != glyphs_.end()) {
        return *found;
    }
    const QPainterPath path = raw_.pathForGlyph(index);
    const QRect box = path.boundingRect().toAlignedRect();
    // A blank such as the space has an empty outline; the 1 by 1 minimum still gives it a valid,
    // fully transparent mask.
    TGlyph glyph{QImage(box.size().expandedTo(QSize(1, 1)), QImage::Format_Alpha8), box.topLeft()};
    glyph.Coverage.fill(Qt::transparent);
    if (!path.isEmpty()) {
        QPainter painter(&glyph.Coverage);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-box.topLeft());
        painter.fillPath(path, Qt::black);
    }
    // The reference points into the hash, and a later insertion may move its entries, so use it
    // before the next call of Glyph.
    return *glyphs_.insert(index, glyph);
}

const TPageFont& PageFont() {
    static const TPageFont font;
    return font;
}

QImage TPageFont::Cell(const QString& text, const QColor& colour, int maxWidth) const {
    const QList<quint32> indexes = raw_.glyphIndexesForString(text);
    const QList<QPointF> advances = raw_.advancesForGlyphIndexes(indexes);
    // The inner max keeps the upper bound at 1 or more, as clamp needs, even when the text starts
    // at or past the page's right edge and maxWidth is zero or negative.
    QImage cell(std::clamp(TotalAdvance(advances), 1, std::max(maxWidth, 1)), kCellHeight,
                QImage::Format_RGB32);
    cell.fill(Qt::white);
    const int red = colour.red();
    const int green = colour.green();
    const int blue = colour.blue();
    double pen = 0;
    for (qsizetype i = 0; i < indexes.size() && pen < cell.width(); ++i) {
        const TGlyph& glyph = Glyph(indexes[i]);
        // Only the drawing position is rounded; the pen stays fractional, so errors do not add up
        // along the text.
        const QPoint at = QPoint(static_cast<int>(std::lround(pen)), ascent_) + glyph.Offset;
        const QRect onCell = QRect(at, glyph.Coverage.size()) & cell.rect();
        for (int y = onCell.top(); y <= onCell.bottom(); ++y) {
            const uchar* coverage = glyph.Coverage.constScanLine(y - at.y());
            auto* pixels = reinterpret_cast<QRgb*>(cell.scanLine(y));
            for (int x = onCell.left(); x <= onCell.right(); ++x) {
                const int a = coverage[x - at.x()];
                if (a == 0) {
                    continue;
                }
                const QRgb under = pixels[x];
                // Blends with what is already there, so neighbouring glyphs may overlap. Black at
                // coverage 128 on white gives 255 - 255 * 128 / 255 = 127.
                pixels[x] = qRgb(qRed(under) + (red - qRed(under)) * a / 255,
                                 qGreen(under) + (green - qGreen(under)) * a / 255,
                                 qBlue(under) + (blue - qBlue(under)) * a / 255);
            }
        }
        pen += advances[i].x();
    }
    // Blue, green, red is the page's byte order, which lets Blit copy the rows as they are.
    return cell.convertToFormat(QImage::Format_BGR888);
}
