#pragma once

#include <string>
#include <string_view>

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
// The same, appended to `out`.
void AppendUtf8(std::string& out, std::u16string_view text);
// The same, written at `out`, which has room for MostUtf8Bytes(text); gives the end of what was
// written.
char* WriteUtf8(char* out, std::u16string_view text);
// Three bytes for each UTF-16 unit: a character beyond the first plane is two units and four
// bytes.
inline std::size_t MostUtf8Bytes(std::u16string_view text) {
    return text.size() * 3;
}

// UTF-8 to UTF-16. Each byte that does not begin a well-formed sequence (a stray continuation,
// an overlong form, a surrogate, beyond U+10FFFF, cut short) becomes one U+FFFD.
std::u16string FromUtf8(std::string_view utf8);
// The same, appended to `out`.
void AppendUtf16(std::u16string& out, std::string_view utf8);

// ASCII only (digits, signs, letters of number renderings).
std::u16string FromAscii(std::string_view text);
