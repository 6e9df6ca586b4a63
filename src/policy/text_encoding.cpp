/*
 * Converts between UTF-16 and UTF-8, writing U+FFFD for malformed input instead of failing. The
 * appending functions grow the target to an upper bound, write through a pointer and cut the
 * target to what was written; ToUtf8 and FromUtf8 call them on an empty string.
 */
#include "text_encoding.h"

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    AppendUtf8(out, text);
    return out;
}

void AppendUtf8(std::string& out, std::u16string_view text) {
    // Written in place, in room enough for the most the text can take, and cut to what was
    // written.
    const std::size_t start = out.size();
    out.resize(start + MostUtf8Bytes(text));
    out.resize(static_cast<std::size_t>(WriteUtf8(out.data() + start, text) - out.data()));
}

// Returns the end of what was written and adds no terminator. It does not check the room: the
// caller must provide for the longest result.
char* WriteUtf8(char* p, std::u16string_view text) {
    const auto put = [&p](char32_t bits) { *p++ = static_cast<char>(bits); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            put(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Half a pair on its own has no UTF-8 form; its replacement goes out below as three
            // bytes.
            c = 0xFFFD;
        }
        if (c < 0x800) {
            put(0xC0 | (c >> 6));
            put(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            put(0xE0 | (c >> 12));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        } else {
            put(0xF0 | (c >> 18));
            put(0x80 | ((c >> 12) & 0x3F));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        }
    }
    return p;
}

void AppendUtf16(std::u16string& text, std::string_view utf8) {
    // A UTF-16 unit at most for each byte; written in place and cut to what was written.
    const std::size_t start = text.size();
    // The bound holds because four bytes give at most two units and a bad byte gives one.
    text.resize(start + utf8.size());
    char16_t* out = text.data() + start;
    const auto byte = [&utf8](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    // A place past the end does not continue a sequence, so one cut off by the end of the text is
    // not read beyond it.
    const auto continues = [&](std::size_t i) {
        return i < utf8.size() && (byte(i) & 0xC0) == 0x80;
    };
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned lead = byte(i);
        if (lead < 0x80) {
            *out++ = static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        // The sequence's length and the least its code point may be: a smaller one is overlong.
        const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        char32_t c = length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        std::size_t k = 1;
        for (; k < length && continues(i + k); ++k) {
            c = (c << 6) | (byte(i + k) & 0x3F);
        }
        const char32_t least = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
        if (length == 0 || k < length || c < least || c > 0x10FFFF ||
            (c >= 0xD800 && c <= 0xDFFF)) {
            *out++ = u'\uFFFD';
            // Only one byte is passed over, so a good character right after a broken sequence is
            // kept: E2 82 41 gives U+FFFD twice and then A.
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            *out++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(c);
        }
        i += length;
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
}

std::u16string FromUtf8(std::string_view utf8) {
    std::u16string text;
    AppendUtf16(text, utf8);
    return text;
}

// Each char becomes one unit with no decoding, so the text must be ASCII; other text needs
// FromUtf8.
std::u16string FromAscii(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}
