#include "page_image.h"

#include "jpeg_picture.h"
#include "page_font.h"
#include "platform/qt_conversions.h"

#include <QPainter>

#include <cstring>

TPageImage::TPageImage() : pixels_(new unsigned char[kBytes]) {}

void TPageImage::FillWhite() {
    std::memset(pixels_.get(), 0xFF, kBytes);
}

QImage TPageImage::Band(int y, int rows) {
    return QImage(Row(y), kPageWidth, rows, static_cast<qsizetype>(kRowBytes),
                  QImage::Format_BGR888);
}

const QImage TPageImage::Band(int y, int rows) const {
    return QImage(Row(y), kPageWidth, rows, static_cast<qsizetype>(kRowBytes),
                  QImage::Format_BGR888);
}

void DrawLayout(TPageImage& page, const TPageLayout& layout, const QColor& textColour) {
    QImage canvas = page.Band(0, kPageHeight);
    const TPageFont font;
    for (const TPageItem& item : layout.Items) {
        if (const auto* text = std::get_if<std::u16string>(&item.Content)) {
            QPainter painter(&canvas);
            font.DrawText(painter, item.X, item.Y, ToQString(*text), textColour);
        } else {
            DrawJpegPicture(page, item.X, item.Y, std::get<TStoredPicture>(item.Content).Jpeg);
        }
    }
}
