#pragma once

#include "alignment_measure/grey_picture.h"

#include <opencv2/core.hpp>

// The picture's pixels as OpenCV sees them, without a copy: valid while the picture is.
inline cv::Mat PictureMat(const TGreyPicture& picture) {
    return {picture.Height, picture.Width, CV_8UC1,
            const_cast<unsigned char*>(picture.Pixels.data())};
}
