#include "base45.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

int ValueOf(char c) {
    const std::size_t at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

} // namespace

std::string Base45Encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() / 2) * 3 + 2);
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        unsigned n = bytes[i] * 256u + bytes[i + 1];
        for (int k = 0; k < 3; ++k) {
            text += kAlphabet[n % 45];
            n /= 45;
        }
    }
    if (i < bytes.size()) {
        const unsigned n = bytes[i];
        text += kAlphabet[n % 45];
        text += kAlphabet[n / 45];
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> Base45Decode(std::string_view text) {
    if (text.size() % 3 == 1) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 3 * 2 + 1);
    for (std::size_t i = 0; i < text.size(); i += 3) {
        const std::size_t digits = std::min<std::size_t>(3, text.size() - i);
        unsigned n = 0;
        unsigned weight = 1;
        for (std::size_t k = 0; k < digits; ++k) {
            const int v = ValueOf(text[i + k]);
            if (v < 0) {
                return std::nullopt;
            }
            n += static_cast<unsigned>(v) * weight;
            weight *= 45;
        }
        if (digits == 3) {
            if (n > 0xFFFF) {
                return std::nullopt;
            }
            bytes.push_back(static_cast<std::uint8_t>(n >> 8));
            bytes.push_back(static_cast<std::uint8_t>(n & 0xFF));
        } else {
            if (n > 0xFF) {
                return std::nullopt;
            }
            bytes.push_back(static_cast<std::uint8_t>(n));
        }
    }
    return bytes;
}
