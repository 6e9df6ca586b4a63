#pragma once

#include <QLabel>

// Labels size themselves to their text, hidden or not.
inline void SetLabelCaption(QLabel& label, const QString& text) {
    label.setText(text);
    label.adjustSize();
}
