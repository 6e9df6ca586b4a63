#pragma once

#include <QLineEdit>

class QLabel;

// An edit with its caption above it, placed as one control: the caption follows the edit when
// it moves, sits 3 pixels above it and sizes itself to its text.
class TLabeledEdit : public QLineEdit {
  public:
    explicit TLabeledEdit(QWidget* parent);

    QLabel* EditLabel() const { return label_; }

    // Writes the text only when it differs, as the change event promises: writing the text the
    // edit already holds raises no event and leaves the caret where it is.
    void SetText(const QString& text);
    // The caption, which is also the name screen readers announce the edit by.
    void SetLabelText(const QString& text);

  protected:
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void PlaceLabel();

    QLabel* label_;
};
