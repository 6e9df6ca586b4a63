#pragma once

#include <QDateEdit>

// A date-only picker with a drop-down calendar, which takes a date typed as the operators write
// it: a click selects the section under the pointer, digits fill it, and a separator (".", "/",
// "-" or the regional one) moves on to the next section, unless the section just filled up and
// the picker has moved on already. Tab and Shift+Tab leave the picker for the next or previous
// control; the arrow keys and the mouse step the day, month and year.
class TDatePicker : public QDateEdit {
  public:
    explicit TDatePicker(QWidget* parent);

  protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The last digit filled a section and the picker moved on to the next by itself.
    bool movedOnByItself_ = false;
};
