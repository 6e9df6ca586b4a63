#pragma once

#include "alignment_measure/grey_picture.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// A scan or a photo from a file: PNG, JPEG, TIFF, or a PDF's first page (drawn at 300 dpi), in
// greys, with the resolution the file gives (none for a camera's 72 or 96). Throws
// TMeasurementRefused (UnreadablePicture) for a file that is none of these.
TGreyPicture ReadPictureFile(const QString& path);

// The same from a picture already in memory, its resolution as it says.
TGreyPicture GreyPicture(const QImage& image);

// The picture as an image of its own, and as a PNG that keeps its resolution.
QImage ToQImage(const TGreyPicture& picture);
QByteArray PngBytes(const TGreyPicture& picture);
