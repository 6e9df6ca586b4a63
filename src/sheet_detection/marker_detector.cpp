#include "marker_detector.h"

#include <apriltag/apriltag.h>
#include <apriltag/tag36h11.h>

#include <memory>

namespace {

struct TFamilyFree {
    void operator()(apriltag_family_t* family) const { tag36h11_destroy(family); }
};
struct TDetectorFree {
    void operator()(apriltag_detector_t* detector) const { apriltag_detector_destroy(detector); }
};
struct TDetectionsFree {
    void operator()(zarray_t* detections) const { apriltag_detections_destroy(detections); }
};

} // namespace

std::vector<TMarkerInPicture> DetectMarkers(const TGreyPicture& picture) {
    const std::unique_ptr<apriltag_family_t, TFamilyFree> family(tag36h11_create());
    const std::unique_ptr<apriltag_detector_t, TDetectorFree> detector(apriltag_detector_create());
    apriltag_detector_add_family_bits(detector.get(), family.get(), 0);
    // Quads are looked for at half size, which a marker of a 300 dpi scan or a photo of the
    // whole sheet still shows well, and their edges then refined on the picture itself.
    detector->quad_decimate = 2;
    detector->refine_edges = true;
    detector->nthreads = 2;
    image_u8_t image{picture.Width, picture.Height, picture.Width,
                     const_cast<uint8_t*>(picture.Pixels.data())};
    const std::unique_ptr<zarray_t, TDetectionsFree> detections(
        apriltag_detector_detect(detector.get(), &image));
    std::vector<TMarkerInPicture> found;
    for (int i = 0; i < zarray_size(detections.get()); ++i) {
        apriltag_detection_t* detection = nullptr;
        zarray_get(detections.get(), i, &detection);
        // AprilTag's coordinates put a pixel's centre half a pixel in from its corner.
        found.push_back({detection->id, detection->c[0] - 0.5, detection->c[1] - 0.5});
    }
    return found;
}
