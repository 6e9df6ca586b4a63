#include "picture_file.h"

#include "alignment_measure/measurement_refusal.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kInchesPerMetre = 1 / 0.0254;
// Below this a file's resolution is a camera's or a program's default, not a scanner's.
constexpr double kLeastStatedDpi = 100;
constexpr double kPdfDpi = 300;

QImage PdfFirstPage(const QString& path) {
    // Poppler would say on standard error what it thinks of any other file.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(5) != "%PDF-") {
        return {};
    }
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked() || document->numPages() < 1) {
        return {};
    }
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    QImage image = page ? page->renderToImage(kPdfDpi, kPdfDpi) : QImage();
    const int dotsPerMetre = static_cast<int>(std::lround(kPdfDpi * kInchesPerMetre));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

} // namespace

TGreyPicture GreyPicture(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    TGreyPicture picture;
    picture.Width = grey.width();
    picture.Height = grey.height();
    const double dpi = grey.dotsPerMeterX() / kInchesPerMetre;
    picture.DotsPerInch = dpi >= kLeastStatedDpi ? dpi : 0;
    picture.Pixels.resize(static_cast<std::size_t>(picture.Width) *
                          static_cast<std::size_t>(picture.Height));
    for (int y = 0; y < picture.Height; ++y) {
        std::copy_n(grey.constScanLine(y), picture.Width,
                    picture.Pixels.begin() + std::ptrdiff_t{y} * picture.Width);
    }
    return picture;
}

TGreyPicture ReadPictureFile(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        image = PdfFirstPage(path);
    }
    if (image.isNull()) {
        throw TMeasurementRefused(TRefusalReason::UnreadablePicture);
    }
    return GreyPicture(image);
}

QImage ToQImage(const TGreyPicture& picture) {
    QImage image(picture.Width, picture.Height, QImage::Format_Grayscale8);
    for (int y = 0; y < picture.Height; ++y) {
        std::copy_n(picture.Pixels.begin() + std::ptrdiff_t{y} * picture.Width, picture.Width,
                    image.scanLine(y));
    }
    const int dotsPerMetre = static_cast<int>(std::lround(picture.DotsPerInch * kInchesPerMetre));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

QByteArray PngBytes(const TGreyPicture& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ToQImage(picture).save(&buffer, "PNG");
    return bytes;
}
