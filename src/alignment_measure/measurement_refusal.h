#pragma once

#include <stdexcept>

// Why a picture of the calibration sheet, or of a blank form, gives no measurement. A picture that
// cannot be trusted is refused, never turned into a guess.
enum class TRefusalReason {
    UnreadablePicture,
    PictureIncomplete,
    PictureTooSmall,
    PictureTooLarge,
    TooDark,
    SheetNotWhole,
    MarkersNotFound,
    Blurred,
    ResidualTooLarge,
    BeyondAlignment,
    NoFormOrigin,
    SheetSkewed,
    ScaleImplausible,
    EdgesBent,
};

class TMeasurementRefused : public std::runtime_error {
  public:
    // `figure` is what the reason names: the largest marker's residual in mm for
    // ResidualTooLarge, the sheet's skew in degrees for SheetSkewed, the scale furthest from true
    // size in % for ScaleImplausible.
    explicit TMeasurementRefused(TRefusalReason reason, double figure = 0)
        : std::runtime_error("the picture gives no measurement"), Reason(reason), Figure(figure) {}
    TRefusalReason Reason;
    double Figure;
};
