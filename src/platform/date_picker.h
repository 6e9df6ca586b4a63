#pragma once

#include <QDateEdit>

// A date-only picker with a drop-down calendar. Tab leaves the picker for the next control, as
// in the date pickers the operators know; the arrow keys and the mouse choose the day, month
// and year sections.
class TDatePicker : public QDateEdit {
  public:
    explicit TDatePicker(QWidget* parent);

  protected:
    bool focusNextPrevChild(bool next) override;
};
