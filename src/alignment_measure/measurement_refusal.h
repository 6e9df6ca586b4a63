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
};

class TMeasurementRefused : public std::runtime_error {
  public:
    // `residualMm` is the largest marker's residual, for ResidualTooLarge.
    explicit TMeasurementRefused(TRefusalReason reason, double residualMm = 0)
        : std::runtime_error("the picture gives no measurement"), Reason(reason),
          ResidualMm(residualMm) {}
    TRefusalReason Reason;
    double ResidualMm;
};
