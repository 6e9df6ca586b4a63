#pragma once

#include "alignment/printer_alignment.h"
#include "layout/page_layout.h"
#include "printing/page_font.h"

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

// A printed PDF rasterised back with pdftoppm, in device pixels at the printer's resolution,
// from the paper's corner over at most `area`.
class TPrintedPage {
  public:
    TPrintedPage(const QString& pdf, int dpi, QSize area) {
        const QString stem = dir_.filePath(QStringLiteral("page"));
        QProcess pdftoppm;
        pdftoppm.start(QStringLiteral("pdftoppm"),
                       {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                        QStringLiteral("-singlefile"), QStringLiteral("-x"), QStringLiteral("0"),
                        QStringLiteral("-y"), QStringLiteral("0"), QStringLiteral("-W"),
                        QString::number(area.width()), QStringLiteral("-H"),
                        QString::number(area.height()), pdf, stem});
        EXPECT_TRUE(pdftoppm.waitForFinished(120000));
        EXPECT_EQ(pdftoppm.exitCode(), 0) << pdftoppm.readAllStandardError().toStdString();
        image_ = ReadPgm(stem + QStringLiteral(".pgm"));
        // The paper may end before the page image does; what lies beyond is cut off.
        EXPECT_FALSE(image_.isNull());
        EXPECT_LE(image_.width(), area.width());
        EXPECT_LE(image_.height(), area.height());
    }

    const QImage& Image() const { return image_; }

    // The smallest rectangle of dark pixels within `area`.
    QRect InkIn(const QRect& area) const {
        QRect ink;
        const QRect clipped = area & image_.rect();
        for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
            const uchar* row = image_.constScanLine(y);
            for (int x = clipped.left(); x <= clipped.right(); ++x) {
                if (row[x] < 128) {
                    ink |= QRect(x, y, 1, 1);
                }
            }
        }
        return ink;
    }

    // Every text of the layout has its ink where the page font puts it, `origin` being where the
    // page image's corner lands on the paper and `transform` taking page image pixels to paper
    // pixels from there: its ink starts where the text's first glyph starts and ends where its
    // last glyph ends, so the whole text is there.
    void ExpectTextsAt(const TPageLayout& layout, QPoint origin, int tolerance,
                       const TPageTransform& transform = {1, 1, 0, 0}) const {
        for (const TPageItem& item : layout.Items) {
            const auto* text = std::get_if<std::u16string>(&item.Content);
            if (text == nullptr) {
                continue;
            }
            const QString qtext = QString::fromStdU16String(*text);
            const QRect drawn = DrawnInk(qtext, kPageWidth - item.X).translated(item.X, item.Y);
            const QRect glyphs =
                QRectF(QPointF(transform.X(drawn.left()), transform.Y(drawn.top())),
                       QPointF(transform.X(drawn.right() + 1), transform.Y(drawn.bottom() + 1)))
                    .toRect()
                    .adjusted(0, 0, -1, -1)
                    .translated(origin);
            const QRect ink = InkIn(glyphs.adjusted(-12, -12, 12, 12));
            const std::string where = qtext.toStdString() + " at " + std::to_string(item.X) + "," +
                                      std::to_string(item.Y);
            EXPECT_LE(std::abs(ink.left() - glyphs.left()), tolerance) << where;
            EXPECT_LE(std::abs(ink.top() - glyphs.top()), tolerance) << where;
            EXPECT_LE(std::abs(ink.right() - glyphs.right()), tolerance) << where;
            EXPECT_LE(std::abs(ink.bottom() - glyphs.bottom()), tolerance) << where;
        }
    }

    // Where the page font's glyphs of `text` carry ink in its cell, cut at `maxWidth`.
    static QRect DrawnInk(const QString& text, int maxWidth) {
        const QImage cell = PageFont().Cell(text, Qt::black, maxWidth);
        QRect ink;
        for (int y = 0; y < cell.height(); ++y) {
            for (int x = 0; x < cell.width(); ++x) {
                if (qGray(cell.pixel(x, y)) < 128) {
                    ink |= QRect(x, y, 1, 1);
                }
            }
        }
        return ink;
    }

  private:
    // Binary PGM ("P5 width height 255"), read straight into an 8-bit image.
    static QImage ReadPgm(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QByteArray data = file.readAll();
        const auto header = QRegularExpression(QStringLiteral("^P5\\s+(\\d+)\\s+(\\d+)\\s+255\\s"))
                                .match(QString::fromLatin1(data.left(64)));
        if (!header.hasMatch()) {
            return {};
        }
        const int width = header.captured(1).toInt();
        const int height = header.captured(2).toInt();
        const qsizetype start = header.capturedLength(0);
        if (data.size() < start + qsizetype{width} * height) {
            return {};
        }
        QImage image(width, height, QImage::Format_Grayscale8);
        for (int y = 0; y < height; ++y) {
            std::memcpy(image.scanLine(y), data.constData() + start + qsizetype{y} * width,
                        static_cast<std::size_t>(width));
        }
        return image;
    }

    QTemporaryDir dir_;
    QImage image_;
};

// The first page's size in points, as pdfinfo reads it; empty when it cannot.
inline QSizeF PdfPageSize(const QString& pdf) {
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {pdf});
    pdfinfo.waitForFinished(60000);
    const auto match = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                           .match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble())
                            : QSizeF();
}

// Whether a PDF's page is an A4 sheet, portrait, within a point.
inline bool IsA4Portrait(const QSizeF& points) {
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    return std::abs(points.width() - a4.width()) < 1 && std::abs(points.height() - a4.height()) < 1;
}

inline int PdfPageCount(const QString& pdf) {
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {pdf});
    pdfinfo.waitForFinished(60000);
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                           .match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}
