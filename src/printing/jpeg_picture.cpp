#include "jpeg_picture.h"

#include "page_image.h"
#include "platform/qt_conversions.h"
#include "texts/messages.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// libjpeg reports errors through error_exit, which must not return; it jumps back here.
struct TErrorManager {
    jpeg_error_mgr Base;
    std::jmp_buf Return;
    char Message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<TErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->Message);
    std::longjmp(errors->Return, 1);
}

// A warning means corrupt data (a truncated file, a bad marker): the page would show a damaged
// picture, so it is an error too. Trace messages are dropped.
void OnJpegMessage(j_common_ptr info, int level) {
    if (level < 0) {
        OnJpegError(info);
    }
}

// Plain C-style state only between setjmp and longjmp: nothing here has a destructor to skip.
bool Decode(jpeg_decompress_struct& info, TErrorManager& errors, TPageImage& page, int x, int y,
            const unsigned char* data, unsigned long size, unsigned char* row) {
    if (setjmp(errors.Return) != 0) {
        return false;
    }
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    if (info.output_width > static_cast<JDIMENSION>(kPageWidth) * 4) {
        std::strcpy(errors.Message, "picture too wide");
        return false;
    }
    const int width = static_cast<int>(info.output_width);
    const int firstColumn = x < 0 ? -x : 0;
    const int lastColumn = std::min(width, kPageWidth - x);
    while (info.output_scanline < info.output_height) {
        const int pageRow = y + static_cast<int>(info.output_scanline);
        if (pageRow >= kPageHeight) {
            break;
        }
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&info, rows, 1);
        if (pageRow >= 0 && lastColumn > firstColumn) {
            std::memcpy(page.Row(pageRow) + 3 * static_cast<std::size_t>(x + firstColumn),
                        row + 3 * static_cast<std::size_t>(firstColumn),
                        3 * static_cast<std::size_t>(lastColumn - firstColumn));
        }
    }
    // Rows below the page are not decoded.
    jpeg_abort_decompress(&info);
    return true;
}

} // namespace

void DrawJpegPicture(TPageImage& page, int x, int y, std::span<const unsigned char> jpeg) {
    jpeg_decompress_struct info{};
    TErrorManager errors{};
    info.err = jpeg_std_error(&errors.Base);
    errors.Base.error_exit = OnJpegError;
    errors.Base.emit_message = OnJpegMessage;
    jpeg_create_decompress(&info);
    std::vector<unsigned char> row(TPageImage::kRowBytes * 4);
    const bool decoded = Decode(info, errors, page, x, y, jpeg.data(),
                                static_cast<unsigned long>(jpeg.size()), row.data());
    jpeg_destroy_decompress(&info);
    if (!decoded) {
        throw std::runtime_error(ToQString(Messages().PictureUndecodable)
                                     .arg(QString::fromLocal8Bit(errors.Message))
                                     .toStdString());
    }
}
