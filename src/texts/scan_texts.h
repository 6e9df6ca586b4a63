#pragma once

#include "policy/choices.h"

#include <array>
#include <string_view>

// The form's picture and alignment from a scan or a photo: their menu items, dialogs and the
// reasons a picture is refused.
struct TScanTexts {
    std::u16string_view FormPictureItem, ScanAlignmentItem;
    std::u16string_view FormPictureTitle, ScanAlignmentTitle, PictureSourceTitle;
    std::u16string_view OpenFileButton, ScanButton, ScannerCaption, PictureFilesFilter;
    std::u16string_view FormPictureSaved;
    // The measurement as the dialog shows it: "%1" and "%2" the page corner's mm right and down
    // on the sheet; "%1" and "%2" the scales across and down in %; "%1" the marker, "%2" its
    // residual in mm.
    std::u16string_view CornerLine, ScaleLine, ResidualLine;
    // The alignment the measurement gives, shown before it is saved: "%1" to "%4" the offsets
    // right and down in mm and the scales across and down in %.
    std::u16string_view AlignmentLine;
    std::u16string_view UseAsReferenceButton, FormOriginSaved;
    // The preview's button that keeps where the page now lies on the form's picture.
    std::u16string_view SaveFormOriginButton;
    // In TRefusalReason order. ResidualTooLarge's "%1" is the largest residual in mm and "%2" the
    // most allowed; SheetSkewed's "%1" the skew in degrees; ScaleImplausible's "%1" the scale in
    // %.
    std::array<std::u16string_view, 14> Refusals;
    // The scanner cannot be used now, or is no longer there; "%1" the scanner. Any other failure
    // of the scan: "%1" the scanner, "%2" what the scanner's driver said.
    std::u16string_view ScannerBusy, ScannerGone, ScanFailed, NoScanners;
};

const TScanTexts& ScanTexts(TLanguage language);

// What `--measure-alignment` prints, one figure a line after its name, for scripts to read: the
// same in every language.
struct TMeasurementNames {
    std::string_view CornerRight, CornerDown, ScaleAcross, ScaleDown, ResidualPrefix,
        ResidualSuffix;
};

inline constexpr TMeasurementNames kMeasurementNames{
    .CornerRight = "corner_right_mm",
    .CornerDown = "corner_down_mm",
    .ScaleAcross = "scale_across_percent",
    .ScaleDown = "scale_down_percent",
    .ResidualPrefix = "residual_marker_",
    .ResidualSuffix = "_mm",
};
