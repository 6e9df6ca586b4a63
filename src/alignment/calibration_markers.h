#pragma once

#include <array>
#include <cstdint>

// The machine-readable marks of the calibration sheet: AprilTag markers of the tag36h11 family
// near the four corners and the centre, so that a scan or a photo of the printed sheet shows
// where the printer put the page. Each is 10 x 10 modules: a white outer ring, a black ring and
// the 6 x 6 modules of its code.
struct TCalibrationMarker {
    int Id;
    // The marker's top-left corner on the page image, in pixels.
    int X, Y;
};

inline constexpr int kMarkerModules = 10;
inline constexpr int kMarkerModulePixels = 28;
inline constexpr int kMarkerPixels = kMarkerModules * kMarkerModulePixels;

// Placed so that each stays on the sheet with the page moved up to 20 mm and stretched up to 3 %
// either way, clear of the field boxes, the crosshairs and the rulers.
inline constexpr std::array<TCalibrationMarker, 5> kCalibrationMarkers{{
    {0, 570, 570},
    {1, 4020, 570},
    {2, 570, 6000},
    {3, 4020, 6000},
    {4, 2340, 3000},
}};

// The marker's centre on the page image, in pixels.
inline double MarkerCentreX(const TCalibrationMarker& marker) {
    return marker.X + kMarkerPixels / 2.0;
}
inline double MarkerCentreY(const TCalibrationMarker& marker) {
    return marker.Y + kMarkerPixels / 2.0;
}

// The family's code word of each marker used, by id.
inline constexpr std::array<std::uint64_t, 5> kTag36h11Codes{
    0x0000000d7e00984bULL, 0x0000000dda664ca7ULL, 0x0000000dc4a1c821ULL,
    0x0000000e17b470e9ULL, 0x0000000ef91d01b1ULL,
};

// Where the family puts each of the 36 bits of a code word, most significant first, in modules
// from the black ring's corner.
inline constexpr std::array<int, 36> kTag36h11BitX{1, 2, 3, 4, 5, 2, 3, 4, 3, 6, 6, 6,
                                                   6, 6, 5, 5, 5, 4, 6, 5, 4, 3, 2, 5,
                                                   4, 3, 4, 1, 1, 1, 1, 1, 2, 2, 2, 3};
inline constexpr std::array<int, 36> kTag36h11BitY{1, 1, 1, 1, 1, 2, 2, 2, 3, 1, 2, 3,
                                                   4, 5, 2, 3, 4, 3, 6, 6, 6, 6, 6, 5,
                                                   5, 5, 4, 6, 5, 4, 3, 2, 5, 4, 3, 4};

// Whether the module at (column, row) of marker `id`, counted from the marker's top-left corner,
// is printed black.
bool MarkerModuleIsBlack(int id, int column, int row);
