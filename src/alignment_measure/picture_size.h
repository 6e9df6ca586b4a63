#pragma once

// A picture smaller than this on either side cannot show the sheet's markers well enough to read:
// even a whole A4 sheet would be under 25 dpi in it.
inline constexpr int kLeastPictureSide = 200;
// Past these a picture is no scan or photo of a sheet (a 1200 dpi A4 scan is 140 million pixels),
// and only reading it would take the workstation's memory.
inline constexpr int kMostPictureSide = 30'000;
inline constexpr long long kMostPicturePixels = 200'000'000;

// Throws TMeasurementRefused: PictureTooSmall for a side under kLeastPictureSide (a picture too
// thin to hold the sheet among them), PictureTooLarge for a side or a count of pixels over the
// most.
void CheckPictureSize(int width, int height);
