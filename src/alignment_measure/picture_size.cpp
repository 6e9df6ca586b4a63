/*
 * Checks a picture's two sides, the lower limit first, so one of 100 × 40,000 is refused as too
 * small.
 */
#include "picture_size.h"

#include "measurement_refusal.h"

void CheckPictureSize(int width, int height) {
    if (width < kLeastPictureSide || height < kLeastPictureSide) {
        throw TMeasurementRefused(TRefusalReason::PictureTooSmall);
    }
    if (width > kMostPictureSide || height > kMostPictureSide ||
        static_cast<long long>(width) * height > kMostPicturePixels) {
        throw TMeasurementRefused(TRefusalReason::PictureTooLarge);
    }
}
