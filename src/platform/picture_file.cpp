#include "picture_file.h"

#include "alignment_measure/measurement_refusal.h"
#include "alignment_measure/picture_size.h"
#include "picture_end.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace {

constexpr double kInchesPerMetre = 1 / 0.0254;
constexpr double kPointsPerInch = 72;
// Below this a file's resolution is a camera's or a program's default, not a scanner's.
constexpr double kLeastStatedDpi = 100;
// A PDF's page is drawn as a 300 dpi scan would show it, but never with a longer side than a
// 600 dpi scan of an A4 sheet has, whatever size of page the file declares.
constexpr double kPdfDpi = 300;
constexpr double kPdfLongestSide = 7016;
// Qt refuses to decode a picture that needs more memory than this; a picture of the most pixels
// a sheet's may have, in 16-bit colour with alpha, fits.
constexpr long long kMostBytesPerPixel = 8;
constexpr int kDecodeLimitMegabytes =
    static_cast<int>(kMostPicturePixels * kMostBytesPerPixel / (1024 * 1024));

// A picture of more pixels than this is decoded at half its size on each side: a 48 MP phone
// photo and a 600 dpi A4 scan are read whole, and more pixels (up to the 200 million read at all)
// tell the measurement nothing more than memory and time would cost.
constexpr double kMostDecodedPixels = 50'000'000;

bool IsPdf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

QImage PdfFirstPage(const QString& path) {
    // Poppler would say on standard error what it thinks of any other file.
    if (!IsPdf(path)) {
        return {};
    }
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked() || document->numPages() < 1) {
        return {};
    }
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page) {
        return {};
    }
    const QSizeF points = page->pageSizeF();
    const double longer = std::max(points.width(), points.height());
    if (!(std::min(points.width(), points.height()) > 0)) {
        return {};
    }
    const double dpi = std::min(kPdfDpi, kPdfLongestSide * kPointsPerInch / longer);
    QImage image = page->renderToImage(dpi, dpi);
    const int dotsPerMetre = static_cast<int>(std::lround(dpi * kInchesPerMetre));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

bool FileCutShort(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && PictureCutShort(file.readAll());
}

// A picture whose header declares a size no sheet's picture has is refused before it is decoded.
QImage PictureImage(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kDecodeLimitMegabytes);
    if (!reader.canRead()) {
        return {};
    }
    if (const QSize declared = reader.size(); declared.isValid()) {
        CheckPictureSize(declared.width(), declared.height());
    }
    const QByteArray format = reader.format();
    if ((format == "jpeg" || format == "png") && FileCutShort(path)) {
        throw TMeasurementRefused(TRefusalReason::PictureIncomplete);
    }
    // The resolution the file states is the whole picture's; a smaller one keeps the sheet's
    // millimetres by stating less.
    double kept = 1;
    if (const QSize declared = reader.size();
        declared.isValid() &&
        static_cast<double>(declared.width()) * declared.height() > kMostDecodedPixels) {
        // Halved on each side: what a JPEG's coarser coefficients give without its whole size
        // ever being decoded.
        const QSize half = declared / 2;
        reader.setScaledSize(half);
        kept = static_cast<double>(half.width()) / declared.width();
    }
    QImage image = reader.read();
    if (kept < 1 && !image.isNull()) {
        image.setDotsPerMeterX(static_cast<int>(std::lround(image.dotsPerMeterX() * kept)));
        image.setDotsPerMeterY(static_cast<int>(std::lround(image.dotsPerMeterY() * kept)));
    }
    return image;
}

} // namespace

TGreyPicture GreyPicture(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull() && !image.isNull()) {
        throw TMeasurementRefused(TRefusalReason::PictureTooLarge);
    }
    TGreyPicture picture;
    picture.Width = grey.width();
    picture.Height = grey.height();
    const double dpi = grey.dotsPerMeterX() / kInchesPerMetre;
    picture.DotsPerInch = dpi >= kLeastStatedDpi ? dpi : 0;
    try {
        picture.Pixels.resize(static_cast<std::size_t>(picture.Width) *
                              static_cast<std::size_t>(picture.Height));
    } catch (const std::bad_alloc&) {
        throw TMeasurementRefused(TRefusalReason::PictureTooLarge);
    }
    for (int y = 0; y < picture.Height; ++y) {
        std::copy_n(grey.constScanLine(y), picture.Width,
                    picture.Pixels.begin() + std::ptrdiff_t{y} * picture.Width);
    }
    return picture;
}

TGreyPicture ReadPictureFile(const QString& path) {
    QImage image;
    try {
        image = PictureImage(path);
        if (image.isNull()) {
            image = PdfFirstPage(path);
        }
    } catch (const std::bad_alloc&) {
        throw TMeasurementRefused(TRefusalReason::PictureTooLarge);
    }
    if (image.isNull()) {
        throw TMeasurementRefused(TRefusalReason::UnreadablePicture);
    }
    CheckPictureSize(image.width(), image.height());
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
