#pragma once

#include "alignment_measure/grey_picture.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// A scan or a photo from a file: PNG, JPEG, TIFF, or a PDF's first page (drawn at 300 dpi, or
// less for a page larger than A4 so that no side passes what a 600 dpi A4 scan has), in greys,
// with the resolution the file gives (none for a camera's 72 or 96). Throws TMeasurementRefused:
// UnreadablePicture for a file that is none of these, PictureIncomplete for a JPEG or PNG cut
// short, PictureTooSmall or PictureTooLarge for a picture of a size no sheet's has (too large
// also when the memory to read it runs out).
TGreyPicture ReadPictureFile(const QString& path);

// The same from a picture already in memory, its resolution as it says. Throws
// TMeasurementRefused (PictureTooLarge) when there is no memory for it.
TGreyPicture GreyPicture(const QImage& image);

// The picture as an image of its own, and as a PNG that keeps its resolution.
QImage ToQImage(const TGreyPicture& picture);
QByteArray PngBytes(const TGreyPicture& picture);
