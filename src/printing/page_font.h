#pragma once

#include <QFont>
#include <QFontMetricsF>

class QColor;
class QPainter;
class QString;

// The page font: Arial (Liberation Sans where fontconfig stands it in), regular, with a
// character cell (ascent plus descent) 120 pixels high.
class TPageFont {
  public:
    static constexpr int kCellHeight = 120;

    TPageFont();

    const QFont& Font() const { return font_; }
    // The cell's top-left corner at (x, y), the text on an opaque white box of its cell.
    void DrawText(QPainter& painter, int x, int y, const QString& text, const QColor& colour) const;

  private:
    QFont font_;
    int ascent_;
};
