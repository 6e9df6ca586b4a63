/*
 * Keeps a separate label in step with its edit: the label is a sibling under the same parent, so
 * the edit's move, show and hide events have to be passed on to it by hand.
 */
#include "labeled_edit.h"

#include "auto_label.h"

#include <QLabel>

namespace {
constexpr int kLabelSpacing = 3;
}

TLabeledEdit::TLabeledEdit(QWidget* parent) : QLineEdit(parent), label_(new QLabel(parent)) {
    label_->setBuddy(this);
}

void TLabeledEdit::SetText(const QString& text) {
    if (text != this->text()) {
        setText(text);
    }
}

void TLabeledEdit::SetLabelText(const QString& text) {
    SetLabelCaption(*label_, text);
    setAccessibleName(text);
    PlaceLabel();
}

void TLabeledEdit::moveEvent(QMoveEvent* event) {
    QLineEdit::moveEvent(event);
    PlaceLabel();
}

void TLabeledEdit::showEvent(QShowEvent* event) {
    QLineEdit::showEvent(event);
    label_->show();
}

void TLabeledEdit::hideEvent(QHideEvent* event) {
    QLineEdit::hideEvent(event);
    label_->hide();
}

void TLabeledEdit::PlaceLabel() {
    // With the edit at y 50 and a label 16 high, the label goes to y 31.
    label_->move(x(), y() - label_->height() - kLabelSpacing);
}
