#include "date_picker.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <utility>

namespace {

// Light red behind a picker whose typing was not taken.
constexpr QColor kNotTakenBase(255, 205, 205);

// A character as the operator types it: with Shift or from the keypad at most.
QString TypedCharacter(const QKeyEvent* event) {
    if (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) {
        return {};
    }
    return event->text();
}

bool IsDigit(const QString& typed) {
    return typed.size() == 1 && typed[0] >= u'0' && typed[0] <= u'9';
}

// The marks an operator types between day, month and year: ".", "/", "-", the regional one, and
// what habit or the keypad gives ("," is the keypad's decimal key under Russian layouts, a space).
bool IsDateSeparator(const QString& typed) {
    return typed.size() == 1 && (typed[0].isPunct() || typed[0].isSymbol() || typed[0] == u' ');
}

bool IsMouseEvent(const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

} // namespace

TDatePicker::TDatePicker(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    lineEdit()->installEventFilter(this);
    // A date set from anywhere replaces what was being typed, and answers a refusal.
    connect(this, &QDateTimeEdit::dateChanged, this, [this] {
        typing_.reset();
        ClearNotTaken();
    });
}

void TDatePicker::SetNotTakenMessage(const QString& message) {
    notTakenMessage_ = message;
    if (notTaken_) {
        DescribeNotTaken();
    }
}

// QDateTimeEdit spends Tab, and a typed separator, on moving between its sections; here Tab
// leaves the picker, and separators are taken in keyPressEvent before Qt sees them.
bool TDatePicker::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}

// Digits, separators and Backspace never reach QDateTimeEdit, which would cut each section to
// fit the others as they stand on the screen.
void TDatePicker::keyPressEvent(QKeyEvent* event) {
    const QString typed = TypedCharacter(event);
    const bool movedOnByItself = std::exchange(movedOnByItself_, false);
    if (IsDigit(typed)) {
        AddDigit(typed[0]);
    } else if (IsDateSeparator(typed)) {
        if (!movedOnByItself) {
            MoveOn();
        }
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // QDateTimeEdit's Enter announces the date as changed whether it changed or not.
        EndTyping();
        event->ignore();
        emit editingFinished();
        return;
    } else if (typing_ && !typed.isEmpty() && typed[0].isPrint()) {
        // A letter among the digits is a slip of the finger, not the end of the date: taking the
        // date there would take a half-typed one.
    } else if (!EditTyping(event->key())) {
        EndTyping();
        QDateEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Any focus out, the calendar's popping up included, ends the typing, so that no handler ever
// reads a date other than the one shown.
void TDatePicker::focusOutEvent(QFocusEvent* event) {
    EndTyping();
    movedOnByItself_ = false;
    QDateEdit::focusOutEvent(event);
}

// The arrows and the wheel step the date typed, in the section the operator is in.
void TDatePicker::stepBy(int steps) {
    EndTyping();
    QDateEdit::stepBy(steps);
}

// While the operator types, the text is the picker's own: QDateTimeEdit would read it as a date
// and cut it to one.
QValidator::State TDatePicker::validate(QString& input, int& pos) const {
    return typing_ ? QValidator::Intermediate : QDateEdit::validate(input, pos);
}

// As in the pickers the operators know, a click into the date selects the section clicked, so
// that what is typed next replaces it. The click lands on the inner edit, which has placed the
// caret (and so chosen the section) by the time the button comes up. While a date is being
// typed, the click picks a section of the text typed, and the edit does not see it.
bool TDatePicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched != lineEdit() || !IsMouseEvent(event)) {
        return QDateEdit::eventFilter(watched, event);
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (typing_) {
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            const int position = lineEdit()->cursorPositionAt(mouse->position().toPoint());
            MoveToSection(*typing_, SectionAtPosition(*typing_, position));
            movedOnByItself_ = false;
            ShowTyping();
        }
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
        !lineEdit()->hasSelectedText()) {
        setSelectedSection(currentSection());
        movedOnByItself_ = false;
    }
    return QDateEdit::eventFilter(watched, event);
}

void TDatePicker::AddDigit(QChar digit) {
    if (!typing_) {
        typing_ = StartTyping(date(), currentSectionIndex());
    }
    const TDigitOutcome outcome = TypeDigit(*typing_, digit);
    movedOnByItself_ = outcome != TDigitOutcome::Stayed;
    if (outcome == TDigitOutcome::Completed) {
        EndTyping();
    } else {
        ShowTyping();
    }
}

// A separator after the year ends the typing.
void TDatePicker::MoveOn() {
    if (!typing_) {
        if (currentSectionIndex() + 1 < sectionCount()) {
            setSelectedSection(sectionAt(currentSectionIndex() + 1));
        }
    } else if (typing_->Current + 1 < sectionCount()) {
        MoveToSection(*typing_, typing_->Current + 1);
        ShowTyping();
    } else {
        EndTyping();
    }
}

// Backspace, and while a date is being typed the keys that move between its sections.
bool TDatePicker::EditTyping(int key) {
    if (key == Qt::Key_Backspace) {
        if (!typing_) {
            typing_ = StartTyping(date(), currentSectionIndex());
        }
        TakeBack(*typing_);
    } else if (!typing_) {
        return false;
    } else if (key == Qt::Key_Left || key == Qt::Key_Right) {
        MoveToSection(*typing_, typing_->Current + (key == Qt::Key_Left ? -1 : 1));
    } else if (key == Qt::Key_Home || key == Qt::Key_End) {
        MoveToSection(*typing_, key == Qt::Key_Home ? 0 : sectionCount() - 1);
    } else {
        return false;
    }
    ShowTyping();
    return true;
}

void TDatePicker::ShowTyping() {
    QLineEdit* edit = lineEdit();
    // Told of the text, QDateTimeEdit would read it as a date.
    const QSignalBlocker quiet(edit);
    edit->setText(TypedText(*typing_));
    const TTextSpan span = CurrentSpan(*typing_);
    if (typing_->CurrentWhole) {
        edit->setSelection(span.Start, span.Length);
    } else {
        edit->setCursorPosition(span.Start + span.Length);
    }
}

void TDatePicker::EndTyping() {
    if (!typing_) {
        return;
    }
    const TTypedDate typed = *std::exchange(typing_, std::nullopt);
    const QDate typedDate = TypedDateValue(typed);
    if (typedDate.isValid() && typedDate >= minimumDate() && typedDate <= maximumDate()) {
        ClearNotTaken();
        setDate(typedDate);
    } else {
        setDate(date()); // the date kept, in place of the text
        ShowNotTaken(TypedText(typed));
    }
    if (hasFocus()) {
        setSelectedSection(sectionAt(typed.Current));
    }
}

void TDatePicker::ShowNotTaken(const QString& typed) {
    notTaken_ = typed;
    QPalette marked;
    marked.setColor(QPalette::Base, kNotTakenBase);
    setPalette(marked);
    DescribeNotTaken();
}

void TDatePicker::DescribeNotTaken() {
    const QString why = notTakenMessage_.arg(*notTaken_, date().toString(displayFormat()));
    setToolTip(why);
    setAccessibleDescription(why);
}

void TDatePicker::ClearNotTaken() {
    if (!notTaken_) {
        return;
    }
    notTaken_.reset();
    setPalette(QPalette());
    setToolTip(QString());
    setAccessibleDescription(QString());
}
