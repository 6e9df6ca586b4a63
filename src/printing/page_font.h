#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRawFont>

class QColor;
class QString;

// The page font: Arial (Liberation Sans where fontconfig stands it in), regular, with a
// character cell (ascent plus descent) 120 pixels high. Glyphs are placed one after another
// at their advances, without kerning, as a plain text-out does.
class TPageFont {
  public:
    static constexpr int kCellHeight = 120;

    TPageFont();

    const QFont& Font() const { return font_; }
    int Ascent() const { return ascent_; }
    int Advance(const QString& text) const;

    // The text in its cells on an opaque white box as wide as the text's advance, cut at
    // `maxWidth`: what goes on the page with its top-left corner at the text's position.
    QImage Cell(const QString& text, const QColor& colour, int maxWidth) const;

  private:
    // A glyph's coverage, and where its top-left pixel sits from the pen on the baseline.
    struct TGlyph {
        QImage Coverage;
        QPoint Offset;
    };
    const TGlyph& Glyph(quint32 index) const;

    QFont font_;
    QRawFont raw_;
    int ascent_;
    // Qt's raster engine outlines glyphs this large afresh for every text; each is drawn once
    // here instead.
    mutable QHash<quint32, TGlyph> glyphs_;
};

// The one page font of the run, so that its glyphs are drawn once per run.
const TPageFont& PageFont();
