// Picture files as the scan dialogs and `--measure-alignment` read them: what no sheet's picture
// can be is refused with the program's reason before it is decoded, and a PDF's page is drawn
// with a bounded count of pixels whatever size it declares.
#include "alignment_measure/measurement_refusal.h"
#include "platform/picture_file.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>

namespace {

// A picture whose compressed data is full of 0xFF bytes, as a photo's is.
QImage Speckled(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, static_cast<QRgb>(random()) | 0xFF000000U);
        }
    }
    return image;
}

QByteArray Encoded(const QImage& image, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

std::uint32_t Crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
        }
    }
    return ~crc;
}

QByteArray BigEndian(std::uint32_t value) {
    const std::array<char, 4> bytes{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                                    static_cast<char>(value >> 8), static_cast<char>(value)};
    return {bytes.data(), bytes.size()};
}

QByteArray PngChunk(const QByteArray& type, const QByteArray& data) {
    const QByteArray checked = type + data;
    return BigEndian(static_cast<std::uint32_t>(data.size())) + checked + BigEndian(Crc32(checked));
}

// A whole PNG declaring the size, its pixels' data empty.
QByteArray PngDeclaring(std::uint32_t width, std::uint32_t height) {
    return QByteArray("\x89PNG\r\n\x1A\n", 8) +
           PngChunk("IHDR",
                    BigEndian(width) + BigEndian(height) + QByteArray("\x08\x00\x00\x00\x00", 5)) +
           PngChunk("IDAT", {}) + PngChunk("IEND", {});
}

// A PDF of one empty page of the size declared, in points: a few hundred bytes.
QByteArray PdfOfPage(int widthPoints, int heightPoints) {
    const std::array<QByteArray, 3> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(widthPoints) + " " +
            QByteArray::number(heightPoints) + "] >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QByteArray table = "xref\n0 4\n0000000000 65535 f \n";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        table += QByteArray::number(pdf.size()).rightJustified(10, '0') + " 00000 n \n";
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const QByteArray tableAt = QByteArray::number(pdf.size());
    return pdf + table + "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + tableAt + "\n%%EOF\n";
}

// An Exif segment holding a thumbnail, its own end marker among its bytes, put after the start.
QByteArray WithThumbnail(const QByteArray& jpeg) {
    const QByteArray thumbnail = Encoded(Speckled(16, 16), "JPEG");
    const QByteArray body = QByteArray("Exif\0\0", 6) + thumbnail;
    const auto length = static_cast<std::uint32_t>(body.size() + 2);
    return jpeg.left(2) + "\xFF\xE1" + BigEndian(length).right(2) + body + jpeg.mid(2);
}

struct TPictureFiles : testing::Test {
    QTemporaryDir Folder;

    QString Write(const QByteArray& bytes) {
        const QString path = Folder.filePath(QString::number(++written_));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

  private:
    int written_ = 0;
};

std::optional<TRefusalReason> RefusalOf(const QString& path) {
    try {
        ReadPictureFile(path);
    } catch (const TMeasurementRefused& e) {
        return e.Reason;
    }
    return std::nullopt;
}

TEST_F(TPictureFiles, RefusesWhatIsNoSheetsPictureWithTheReason) {
    const QByteArray jpeg = Encoded(Speckled(600, 800), "JPEG");
    const QByteArray png = Encoded(Speckled(600, 800), "PNG");
    const struct {
        const char* Name;
        QByteArray Bytes;
        TRefusalReason Reason;
    } cases[] = {
        {"an empty file", {}, TRefusalReason::UnreadablePicture},
        {"a PNG cut short", png.left(png.size() / 2), TRefusalReason::PictureIncomplete},
        {"a PNG without its end chunk", png.chopped(12), TRefusalReason::PictureIncomplete},
        {"a JPEG cut short", jpeg.left(jpeg.size() * 2 / 3), TRefusalReason::PictureIncomplete},
        {"a JPEG cut by its end marker", jpeg.chopped(2), TRefusalReason::PictureIncomplete},
        {"a JPEG cut short with a thumbnail's end in it",
         WithThumbnail(jpeg).chopped(jpeg.size() / 3), TRefusalReason::PictureIncomplete},
        {"a progressive JPEG cut short", Encoded(Speckled(600, 800), "JPEG", true).chopped(5000),
         TRefusalReason::PictureIncomplete},
        {"a line down", Encoded(Speckled(1, 4000), "PNG"), TRefusalReason::PictureTooSmall},
        {"a line across", Encoded(Speckled(4000, 1), "PNG"), TRefusalReason::PictureTooSmall},
        {"an icon", Encoded(Speckled(12, 12), "PNG"), TRefusalReason::PictureTooSmall},
        {"an icon as a JPEG", Encoded(Speckled(12, 12), "JPEG"), TRefusalReason::PictureTooSmall},
        {"a PDF of a stamp-sized page", PdfOfPage(20, 20), TRefusalReason::PictureTooSmall},
        {"a PNG declaring a side of 40 000", PngDeclaring(40000, 300),
         TRefusalReason::PictureTooLarge},
        {"a PNG declaring 400 million pixels", PngDeclaring(20000, 20000),
         TRefusalReason::PictureTooLarge},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RefusalOf(Write(c.Bytes)), c.Reason) << c.Name;
    }
}

// Whole pictures read as they are, whatever follows a JPEG's end (a motion photo's video) and
// however its data is laid out.
TEST_F(TPictureFiles, ReadsWholePicturesWhateverTheirLayout) {
    const QImage speckled = Speckled(600, 800);
    const QByteArray jpeg = Encoded(speckled, "JPEG");
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"a PNG", Encoded(speckled, "PNG")},
        {"a JPEG", jpeg},
        {"a progressive JPEG", Encoded(speckled, "JPEG", true)},
        {"a JPEG with a thumbnail", WithThumbnail(jpeg)},
        {"a JPEG with a video after it", jpeg + QByteArray(3000, '\xFF') + "ftypmp42"},
    };
    for (const auto& c : cases) {
        try {
            const TGreyPicture picture = ReadPictureFile(Write(c.Bytes));
            EXPECT_EQ(picture.Width, 600) << c.Name;
            EXPECT_EQ(picture.Height, 800) << c.Name;
        } catch (const TMeasurementRefused& e) {
            ADD_FAILURE() << c.Name << ": refused, reason " << static_cast<int>(e.Reason);
        }
    }
}

// A picture of more pixels than a 48 MP photo is read at half its size, the resolution it states
// halved: the sheet's millimetres stay what they were.
TEST_F(TPictureFiles, ReadsAPictureOfVeryManyPixelsSmallerKeepingItsMillimetres) {
    const struct {
        const char* Name;
        int Width, Height;
        double Dpi;
    } cases[] = {
        {"a 1200 dpi A4 scan", 9921, 14031, 1200},
        {"a 108 MP photo", 12000, 9000, 72},
        {"a 600 dpi A4 scan", 4961, 7016, 600},
    };
    for (const auto& c : cases) {
        QImage image(c.Width, c.Height, QImage::Format_Grayscale8);
        image.fill(255);
        const int dotsPerMetre = static_cast<int>(std::lround(c.Dpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        const TGreyPicture picture = ReadPictureFile(Write(Encoded(image, "JPEG")));
        const double pixels = static_cast<double>(picture.Width) * picture.Height;
        EXPECT_LE(pixels, 50'000'000) << c.Name;
        EXPECT_GT(pixels, 25'000'000) << c.Name;
        EXPECT_NEAR(static_cast<double>(picture.Width) / c.Width,
                    static_cast<double>(picture.Height) / c.Height, 0.001)
            << c.Name;
        // Only a stated resolution a scanner's may be is kept.
        if (c.Dpi >= 100) {
            EXPECT_NEAR(picture.Width / picture.DotsPerInch, c.Width / c.Dpi, 0.01) << c.Name;
        }
    }
}

// A 444-byte PDF may declare a page of 1.76 m: it is drawn no larger than a 600 dpi scan of A4,
// at the resolution that gives, so the sheet's millimetres stay true.
TEST_F(TPictureFiles, DrawsAPdfsPageWithBoundedPixelsWhateverSizeItDeclares) {
    const struct {
        const char* Name;
        int WidthPoints, HeightPoints;
        int Width, Height;
    } cases[] = {
        {"A4, at 300 dpi", 595, 842, 2479, 3508},
        {"5000 pt square", 5000, 5000, 7016, 7016},
        {"a page five times as long as wide", 5000, 1000, 7016, 1404},
    };
    for (const auto& c : cases) {
        const TGreyPicture picture =
            ReadPictureFile(Write(PdfOfPage(c.WidthPoints, c.HeightPoints)));
        EXPECT_NEAR(picture.Width, c.Width, 1) << c.Name;
        EXPECT_NEAR(picture.Height, c.Height, 1) << c.Name;
        EXPECT_LE(std::max(picture.Width, picture.Height), 7016) << c.Name;
        EXPECT_NEAR(picture.DotsPerInch * c.WidthPoints / 72, picture.Width, 1) << c.Name;
    }
}

} // namespace
