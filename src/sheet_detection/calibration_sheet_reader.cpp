#include "calibration_sheet_reader.h"

#include "alignment/calibration_markers.h"
#include "alignment/printer_alignment.h"
#include "alignment_measure/measurement_refusal.h"
#include "alignment_measure/picture_size.h"
#include "marker_detector.h"
#include "picture_mat.h"
#include "sheet_frame.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <new>
#include <optional>
#include <vector>

namespace {

constexpr double kMmPerInch = 25.4;

TMarkerSighting OnSheet(const TSheetFrame& frame, const TMarkerInPicture& marker) {
    const auto& h = frame.PictureToSheet;
    const double w = h[6] * marker.X + h[7] * marker.Y + h[8];
    return {marker.Id, (h[0] * marker.X + h[1] * marker.Y + h[2]) / w,
            (h[3] * marker.X + h[4] * marker.Y + h[5]) / w};
}

std::vector<TMarkerSighting> OnSheet(const TSheetFrame& frame,
                                     const std::vector<TMarkerInPicture>& markers) {
    std::vector<TMarkerSighting> sightings;
    for (const TMarkerInPicture& marker : markers) {
        sightings.push_back(OnSheet(frame, marker));
    }
    return sightings;
}

// How far the sightings lie from where an unaligned printer would put their markers: the paper's
// right way up in a photo is the one where they lie nearest.
double Distance(const std::vector<TMarkerSighting>& sightings) {
    double sum = 0;
    for (const TMarkerSighting& s : sightings) {
        for (const TCalibrationMarker& m : kCalibrationMarkers) {
            if (m.Id == s.Id) {
                sum += std::hypot(s.XMm - MarkerCentreX(m) * kMmPerInch / kPageImageDpi,
                                  s.YMm - MarkerCentreY(m) * kMmPerInch / kPageImageDpi);
            }
        }
    }
    return sum;
}

// A sharp picture has edges a pixel or two wide, so the steepest step between neighbours is a
// good part of the picture's contrast; blur spreads each step over many pixels.
bool Blurred(const TGreyPicture& picture) {
    const cv::Mat grey = PictureMat(picture);
    cv::Mat gradientX, gradientY, magnitude;
    cv::Sobel(grey, gradientX, CV_32F, 1, 0);
    cv::Sobel(grey, gradientY, CV_32F, 0, 1);
    cv::magnitude(gradientX, gradientY, magnitude);
    double steepest = 0, darkest = 0, brightest = 0;
    cv::minMaxLoc(magnitude, nullptr, &steepest);
    cv::minMaxLoc(grey, &darkest, &brightest);
    // Sobel's step across a sharp edge is 4 × the contrast; an edge blurred over about six
    // pixels gives less than a third of that.
    constexpr double kSharpShare = 1.2;
    return steepest < kSharpShare * (brightest - darkest);
}

// The picture's size is checked before OpenCV sees it; what OpenCV still asserts about a picture,
// or memory running out on one, is a picture that gives no measurement, said in the program's
// words.
template <typename TWork> auto Refusing(const TGreyPicture& picture, TWork work) {
    CheckPictureSize(picture.Width, picture.Height);
    try {
        return work();
    } catch (const cv::Exception&) {
        throw TMeasurementRefused(TRefusalReason::UnreadablePicture);
    } catch (const std::bad_alloc&) {
        throw TMeasurementRefused(TRefusalReason::PictureTooLarge);
    }
}

TPagePlacement Measure(const TGreyPicture& picture) {
    const std::vector<TSheetFrame> frames = SheetFrames(picture);
    const std::vector<TMarkerInPicture> markers = DetectMarkers(picture);
    if (markers.size() < 3) {
        throw TMeasurementRefused(Blurred(picture) ? TRefusalReason::Blurred
                                                   : TRefusalReason::MarkersNotFound);
    }
    // The way the sheet lies is the one that puts the markers, known by their ids, nearest
    // where an unaligned printer puts them.
    const TSheetFrame* frame = &frames.front();
    std::vector<TMarkerSighting> best = OnSheet(*frame, markers);
    for (const TSheetFrame& turned : frames) {
        std::vector<TMarkerSighting> sightings = OnSheet(turned, markers);
        if (Distance(sightings) < Distance(best)) {
            best = std::move(sightings);
            frame = &turned;
        }
    }
    if (frame->FromOutline) {
        return FitPagePlacement(best);
    }
    // A scan first takes the sheet as lying straight on the glass: one laid askew turns the page
    // on it by as much, which no printer does. Found again askew by that much, from its edges,
    // the page lies straight on it.
    const double skew = PageTurnDegrees(best);
    if (std::abs(skew) > kMostScanSkewDegrees) {
        best = OnSheet(FindSheetFrame(picture, frame->Turn, skew), markers);
    }
    return FitPagePlacement(best, kMostScanSkewDegrees);
}

TGreyPicture Straighten(const TGreyPicture& picture, double dotsPerInch) {
    const TSheetFrame frame = FindSheetFrame(picture);
    const double pixelsPerMm = dotsPerInch / kMmPerInch;
    cv::Mat toSheet(3, 3, CV_64F);
    for (int i = 0; i < 9; ++i) {
        toSheet.at<double>(i / 3, i % 3) = frame.PictureToSheet[static_cast<std::size_t>(i)];
    }
    // Sheet mm to the straightened picture's pixel centres.
    const cv::Mat toPixels =
        (cv::Mat_<double>(3, 3) << pixelsPerMm, 0, -0.5, 0, pixelsPerMm, -0.5, 0, 0, 1);
    TGreyPicture straight;
    straight.Width = static_cast<int>(std::lround(kSheetWidthMm * pixelsPerMm));
    straight.Height = static_cast<int>(std::lround(kSheetHeightMm * pixelsPerMm));
    straight.DotsPerInch = dotsPerInch;
    straight.Pixels.resize(static_cast<std::size_t>(straight.Width) *
                           static_cast<std::size_t>(straight.Height));
    cv::Mat out(straight.Height, straight.Width, CV_8UC1, straight.Pixels.data());
    cv::warpPerspective(PictureMat(picture), out, toPixels * toSheet, out.size(), cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT, cv::Scalar(255));
    return straight;
}

} // namespace

TPagePlacement MeasureCalibrationSheet(const TGreyPicture& picture) {
    return Refusing(picture, [&picture] { return Measure(picture); });
}

TGreyPicture StraightenSheet(const TGreyPicture& picture, double dotsPerInch) {
    return Refusing(picture, [&] { return Straighten(picture, dotsPerInch); });
}
