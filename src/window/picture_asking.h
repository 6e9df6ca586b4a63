#pragma once

#include "alignment_measure/grey_picture.h"
#include "policy/choices.h"

#include <QString>

#include <optional>

class QWidget;
class TDesktop;

// A scan or a picture file, as the operator chooses in the picture source dialog titled `title`;
// none when cancelled. Throws with the reason in the window's language when it cannot be had.
std::optional<TGreyPicture> AskForPicture(TDesktop& desktop, QWidget* owner, TLanguage language,
                                          const QString& title);
