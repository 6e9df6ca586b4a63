/*
 * Turns UTF-8 bytes into UTF-16 with FromUtf8, whose result ReadCsv can split into rows of fields;
 * neither reports malformed input.
 */
#pragma once

#include <string>
#include <vector>

// A reader of RFC 4180 CSV with ";" between fields, written apart from the program's writer, and
// a UTF-8 decoder for what it reads.

inline std::u16string FromUtf8(const std::string& utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char32_t code = c;
        int length = 1;
        // Characters of two and three bytes reach U+FFFF at most, so each fits one char16_t. The
        // bytes D0 9A give 0x10 × 64 + 0x1A = 0x41A.
        if (c >> 5 == 0x6) {
            code = c & 0x1F;
            length = 2;
        } else if (c >> 4 == 0xE) {
            code = c & 0x0F;
            length = 3;
        }
        // The input has to end on a whole character, as the lead byte alone decides how many bytes
        // are read.
        for (int k = 1; k < length; ++k) {
            code = (code << 6) |
                   (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        out += static_cast<char16_t>(code);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

inline std::vector<std::vector<std::u16string>> ReadCsv(const std::u16string& text) {
    // One row is open from the start, and each CR LF outside quotes closes it and opens another.
    // The text must therefore end with CR LF: the row still open at the end is dropped.
    std::vector<std::vector<std::u16string>> rows(1);
    std::u16string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (quoted) {
            // The doubled quote has to be tested before the closing one: "a""b" reads as a"b.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            rows.back().push_back(field);
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
            ++i;
        } else {
            field += c;
        }
    }
    rows.pop_back(); // after the last CR LF
    return rows;
}
