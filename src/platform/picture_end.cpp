#include "picture_end.h"

#include <cstddef>
#include <string_view>

namespace {

constexpr std::string_view kJpegStart("\xFF\xD8", 2);
constexpr std::string_view kPngSignature("\x89PNG\r\n\x1A\n", 8);

std::size_t Byte(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

// Segments are stepped over by their lengths, so that the end marker of a thumbnail inside one
// does not count; between them the compressed data has every 0xFF byte followed by 0x00 or a
// restart marker. The end marker may be followed by more (a motion photo's video).
bool JpegReachesItsEnd(std::string_view bytes) {
    constexpr std::size_t kMarker = 0xFF, kStuffed = 0x00, kEnd = 0xD9, kStart = 0xD8,
                          kFirstRestart = 0xD0, kLastRestart = 0xD7, kTemporary = 0x01;
    std::size_t at = kJpegStart.size();
    while ((at = bytes.find('\xFF', at)) != std::string_view::npos && at + 1 < bytes.size()) {
        const std::size_t marker = Byte(bytes, at + 1);
        if (marker == kEnd) {
            return true;
        }
        if (marker == kMarker) {
            ++at;
        } else if (marker == kStuffed || marker == kStart || marker == kTemporary ||
                   (marker >= kFirstRestart && marker <= kLastRestart)) {
            at += 2;
        } else if (at + 3 < bytes.size()) {
            at += 2 + (Byte(bytes, at + 2) << 8 | Byte(bytes, at + 3));
        } else {
            return false;
        }
    }
    return false;
}

// Chunk after chunk, each its length, type, data and check, up to the IEND chunk.
bool PngReachesItsEnd(std::string_view bytes) {
    constexpr std::size_t kLengthAndType = 8, kCheck = 4;
    std::size_t at = kPngSignature.size();
    while (at + kLengthAndType <= bytes.size()) {
        const std::size_t length = Byte(bytes, at) << 24 | Byte(bytes, at + 1) << 16 |
                                   Byte(bytes, at + 2) << 8 | Byte(bytes, at + 3);
        if (bytes.substr(at + 4, 4) == "IEND") {
            return true;
        }
        at += kLengthAndType + length + kCheck;
    }
    return false;
}

} // namespace

bool PictureCutShort(const QByteArray& bytes) {
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (view.starts_with(kJpegStart)) {
        return !JpegReachesItsEnd(view);
    }
    if (view.starts_with(kPngSignature)) {
        return !PngReachesItsEnd(view);
    }
    return false;
}
