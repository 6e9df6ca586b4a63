#pragma once

#include <QByteArray>

// Whether the bytes are a JPEG or a PNG that stops before its end: a file cut short in copying or
// saving. Qt's readers fill a JPEG's missing rows with grey, which would be measured as a sheet
// whose markers disagree. Bytes in any other format are not judged.
bool PictureCutShort(const QByteArray& bytes);
