#include "page_font.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {

QFont PageFontOfCell(int cellHeight) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    // The cell height asked for is the em size scaled by the face's ascent plus descent.
    constexpr int reference = 1000;
    font.setPixelSize(reference);
    const QFontMetricsF metrics(font);
    const double cellPerEm = (metrics.ascent() + metrics.descent()) / reference;
    font.setPixelSize(static_cast<int>(std::lround(cellHeight / cellPerEm)));
    return font;
}

} // namespace

TPageFont::TPageFont()
    : font_(PageFontOfCell(kCellHeight)), ascent_(QFontMetrics(font_).ascent()) {}

void TPageFont::DrawText(QPainter& painter, int x, int y, const QString& text,
                         const QColor& colour) const {
    painter.setFont(font_);
    const int advance = QFontMetrics(font_).horizontalAdvance(text);
    painter.fillRect(x, y, advance, kCellHeight, Qt::white);
    painter.setPen(colour);
    painter.drawText(x, y + ascent_, text);
}
