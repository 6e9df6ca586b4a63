#pragma once

#include <optional>
#include <string>

// Where the page's corner must fall on the office's form for each text to sit in its field, in mm
// right and down from the form's top-left corner. Set once per office, over the form's picture or
// from a printer already aligned by eye.
struct TFormOrigin {
    double XMm = 0, YMm = 0;
};

inline constexpr double kFormOriginStepMm = 0.1;
// Past this the page's corner would be off the sheet.
inline constexpr double kMaxFormOriginMm = 100;

// As it is stored: "X;Y" with a "." before the decimals whatever the regional settings. An empty
// text is no origin yet; anything that is not two numbers in range is none either.
std::string FormOriginText(const TFormOrigin& origin);
std::optional<TFormOrigin> ParseFormOrigin(const std::string& text);
