#pragma once

#include <QLabel>

// Labels size themselves to their text, hidden or not.
inline void SetLabelCaption(QLabel& label, const QString& text) {
    label.setText(text);
    label.adjustSize();
}

// A label that captions a control: screen readers announce the control by the same text. On
// Linux they read a list's caption through the label it is the buddy of (its name there is the
// chosen item); elsewhere through the accessible name.
inline void SetControlCaption(QLabel& label, QWidget& control, const QString& text) {
    SetLabelCaption(label, text);
    label.setBuddy(&control);
    control.setAccessibleName(text);
}
