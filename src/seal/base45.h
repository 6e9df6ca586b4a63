#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Bytes as text of the QR code's alphanumeric characters (RFC 9285), and back: a seal's bytes fit
// the QR code's densest mode for text.
std::string Base45Encode(std::span<const std::uint8_t> bytes);
// Nothing for a text that is not base45.
std::optional<std::vector<std::uint8_t>> Base45Decode(std::string_view text);
