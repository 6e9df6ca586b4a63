#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// How one printer's paper sits against the page: the whole page moved right and down by the
// offsets and stretched by the scales (0 % is the page's own size). All zero prints exactly as
// the layouts place their texts.
struct TPrinterAlignment {
    double OffsetXMm = 0, OffsetYMm = 0;
    double ScaleXPercent = 0, ScaleYPercent = 0;
};

inline constexpr double kMaxOffsetMm = 20;
inline constexpr double kMaxScalePercent = 3;
inline constexpr double kOffsetStepMm = 0.1;
// The page image is an A4 sheet at this many pixels per inch (7000 pixels is its height).
inline constexpr double kPageImageDpi = 600;

// A stored alignment that is not one: letters, or a value out of range, in the setting `Key`.
class TAlignmentError : public std::runtime_error {
  public:
    TAlignmentError(std::string key, std::string text)
        : std::runtime_error(key + "=" + text), Key(std::move(key)), Text(std::move(text)) {}
    std::string Key, Text;
};

// The settings' keys where they are stored.
inline constexpr std::string_view kOffsetXKey = "OffsetX", kOffsetYKey = "OffsetY",
                                  kScaleXKey = "ScaleX", kScaleYKey = "ScaleY";

// The four settings as they are stored: numbers written with a "." whatever the regional
// settings (a "," is read as one too), an empty or absent text for 0. Throws TAlignmentError for
// the first setting that is not a number or is out of range.
struct TAlignmentTexts {
    std::string OffsetXMm, OffsetYMm, ScaleXPercent, ScaleYPercent;
};
TPrinterAlignment ParseAlignment(const TAlignmentTexts& texts);
TAlignmentTexts AlignmentTexts(const TPrinterAlignment& alignment);

// Where a page image pixel goes on the device: device = Offset + image × Scale, in device pixels
// from the corner of the printable area.
struct TPageTransform {
    double ScaleX, ScaleY, OffsetX, OffsetY;

    double X(double imageX) const { return OffsetX + imageX * ScaleX; }
    double Y(double imageY) const { return OffsetY + imageY * ScaleY; }
};

// One image pixel is 1/600 inch on the paper, stretched and moved by the alignment.
TPageTransform PageTransform(const TPrinterAlignment& alignment, double deviceDpiX,
                             double deviceDpiY);

// A text's extent on the page image: where it starts and how wide and high its cell is.
struct TTextExtent {
    int X, Y, Width, Height;
};

// Whether the text, placed by the transform, leaves the printable area of the given size in
// device pixels.
bool RunsPastPrintableArea(const TTextExtent& text, const TPageTransform& transform,
                           double printableWidth, double printableHeight);
