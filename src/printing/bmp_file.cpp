/*
 * Writes the page image as one uncompressed BMP of fixed size and reads such a file back.
 * PageHeader serves both directions: the writer puts out its 54 bytes and the reader demands the
 * very same ones before it touches any pixel. The pixels then go between file and TPageImage as
 * one block, with no conversion per row, so the image's memory must already have the row order and
 * padding of a BMP. Failures leave through Fail as std::runtime_error.
 */
#include "bmp_file.h"

#include "page_image.h"
#include "platform/qt_conversions.h"
#include "texts/messages.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace {

constexpr std::size_t kHeaderBytes = 54;
constexpr std::uint32_t kFileBytes = kHeaderBytes + TPageImage::kBytes;
// 96 / 0.0254 is 3779.5, rounded up.
constexpr std::uint32_t kPixelsPerMetre = 3780; // 96 DPI, as the display writes them

using THeader = std::array<unsigned char, kHeaderBytes>;

void Put16(THeader& header, std::size_t at, std::uint16_t value) {
    header[at] = static_cast<unsigned char>(value);
    header[at + 1] = static_cast<unsigned char>(value >> 8);
}

// Low byte first, as BMP wants, whatever the machine's own order: 3780 is 0x0EC4 and becomes C4 0E
// 00 00.
void Put32(THeader& header, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        header[at + i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

THeader PageHeader() {
    // The zero fill matters: the fields not set below, such as the reserved words, the compression
    // and the palette counts, must be 0.
    THeader header{};
    header[0] = 'B';
    header[1] = 'M';
    Put32(header, 2, kFileBytes);
    Put32(header, 10, kHeaderBytes);
    Put32(header, 14, 40); // BITMAPINFOHEADER
    Put32(header, 18, kPageWidth);
    Put32(header, 22, kPageHeight); // positive: bottom-up rows
    Put16(header, 26, 1);
    Put16(header, 28, 24);
    Put32(header, 34, static_cast<std::uint32_t>(TPageImage::kBytes));
    Put32(header, 38, kPixelsPerMetre);
    Put32(header, 42, kPixelsPerMetre);
    return header;
}

// The error box's text for the file at `path`, and the system's reason where the pattern has one.
[[noreturn]] void Fail(std::u16string_view pattern, const QString& path) {
    throw std::runtime_error(ToQString(pattern).arg(QDir::toNativeSeparators(path)).toStdString());
}

[[noreturn]] void Fail(std::u16string_view pattern, const QString& path, const QString& reason) {
    throw std::runtime_error(
        ToQString(pattern).arg(QDir::toNativeSeparators(path), reason).toStdString());
}

// Writes all of `data`. A write that comes up short (the disk filled part-way) sets no reason on
// the file; writing the rest then fails at once with the system's own reason.
bool WriteAll(QFile& file, const unsigned char* data, qint64 size) {
    while (size > 0) {
        const qint64 written = file.write(reinterpret_cast<const char*>(data), size);
        if (written <= 0) {
            return false;
        }
        // After a partial write, say 60 of 100 bytes, the next turn offers the remaining 40 from
        // where the first stopped.
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

void WriteBmpFile(const TPageImage& page, const QString& path) {
    // The result is not needed: if the old file is still there, NewOnly makes the open below fail.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        Fail(messages::CannotCreateFile, path, file.errorString());
    }
    const THeader header = PageHeader();
    if (!WriteAll(file, header.data(), kHeaderBytes) ||
        !WriteAll(file, page.Pixels(), static_cast<qint64>(TPageImage::kBytes)) || !file.flush()) {
        Fail(messages::ErrorWritingFile, path, file.errorString());
    }
}

void ReadBmpFile(const QString& path, TPageImage& page) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        Fail(messages::CannotOpenFile, path, file.errorString());
    }
    THeader header{};
    // Comparing all the bytes also turns away valid BMP files of another size, depth or
    // resolution, so the read below can count on exactly kBytes of pixels.
    if (file.read(reinterpret_cast<char*>(header.data()), kHeaderBytes) !=
            static_cast<qint64>(kHeaderBytes) ||
        header != PageHeader()) {
        Fail(Messages().NotThePageImage, path);
    }
    // This reads straight into the page, so after a short read its pixels may be partly replaced
    // when the exception leaves.
    if (file.read(reinterpret_cast<char*>(page.Pixels()),
                  static_cast<qint64>(TPageImage::kBytes)) !=
        static_cast<qint64>(TPageImage::kBytes)) {
        Fail(messages::ErrorReadingFile, path, file.errorString());
    }
}
