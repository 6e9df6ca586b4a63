#pragma once

#include "typed_date.h"

#include <QDateEdit>

#include <optional>

// A date-only picker with a drop-down calendar, which takes a date typed as the operators write
// it: a click selects the section under the pointer, digits fill it, and a separator (".", "/",
// "-", ",", a space or any other mark) moves on to the next section, unless the section just filled
// up and the picker has moved on already. Tab and Shift+Tab leave the picker for the next or
// previous control; the arrow keys and the mouse step the day, month and year.
//
// What is typed stays text until it is a whole date: the picker takes it when the year's last
// digit is typed, on a separator after the year, on Enter, when the focus leaves the picker (Tab,
// a click elsewhere, the calendar popping up) and before the arrows or the wheel step it. Text
// that names no date leaves the date as it was, and the picker is marked, saying why, until its
// date next changes or a typed date is taken.
class TDatePicker : public QDateEdit {
  public:
    explicit TDatePicker(QWidget* parent);

    // What the mark says, in the window's language: "%1" the text typed, "%2" the date kept.
    void SetNotTakenMessage(const QString& message);

  protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void AddDigit(QChar digit);
    void MoveOn();
    bool EditTyping(int key);
    void ShowTyping();
    void EndTyping();
    void ShowNotTaken(const QString& typed);
    void DescribeNotTaken();
    void ClearNotTaken();

    std::optional<TTypedDate> typing_;
    // The last digit filled a section and the picker moved on to the next by itself.
    bool movedOnByItself_ = false;
    QString notTakenMessage_;
    // The text last refused, while the mark shows.
    std::optional<QString> notTaken_;
};
