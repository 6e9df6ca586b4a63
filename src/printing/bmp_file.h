#pragma once

#include <QString>

class TPageImage;

// The page as a 24-bit BMP file: 54-byte header, rows bottom-up. Any file or link of that name
// is removed first and the file created anew, exclusively, so the write never follows a link.
// Throws std::runtime_error "Cannot create file "<path>". <reason>" when it cannot be created,
// and a read or write error otherwise.
void WriteBmpFile(const TPageImage& page, const QString& path);

// Reads a file written by WriteBmpFile into `page`, replacing all of its pixels.
void ReadBmpFile(const QString& path, TPageImage& page);
