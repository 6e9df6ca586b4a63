#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The texts of the QR codes found in a grey picture (one byte a pixel, `stride` bytes a row):
// a scan or a photo of a page, turned any way. A large photo is looked at smaller first.
std::vector<std::string> ReadQrTexts(const std::uint8_t* grey, int width, int height, int stride);
