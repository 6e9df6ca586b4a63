#include "date_picker.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>

namespace {

// The separators an operator types between day, month and year.
bool IsDateSeparator(const QString& typed) {
    if (typed.size() != 1 || typed[0].isLetterOrNumber()) {
        return false;
    }
    if (typed == u"." || typed == u"/" || typed == u"-") {
        return true;
    }
    for (const QChar c : QLocale::system().dateFormat(QLocale::ShortFormat)) {
        if (!c.isLetterOrNumber() && !c.isSpace() && c == typed[0]) {
            return true;
        }
    }
    return false;
}

} // namespace

TDatePicker::TDatePicker(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    lineEdit()->installEventFilter(this);
}

// QDateTimeEdit spends Tab, and a typed separator, on moving between its sections; here Tab
// leaves the picker, and separators are taken in keyPressEvent before Qt sees them.
bool TDatePicker::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}

void TDatePicker::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier && IsDateSeparator(event->text())) {
        if (!movedOnByItself_ && currentSectionIndex() + 1 < sectionCount()) {
            setSelectedSection(sectionAt(currentSectionIndex() + 1));
        }
        movedOnByItself_ = false;
        event->accept();
        return;
    }
    const int section = currentSectionIndex();
    QDateEdit::keyPressEvent(event);
    movedOnByItself_ =
        !event->text().isEmpty() && event->text()[0].isDigit() && currentSectionIndex() != section;
}

// As in the pickers the operators know, a click into the date selects the section clicked, so
// that what is typed next replaces it. The click lands on the inner edit, which has placed the
// caret (and so chosen the section) by the time the button comes up.
bool TDatePicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        !lineEdit()->hasSelectedText()) {
        setSelectedSection(currentSection());
        movedOnByItself_ = false;
    }
    return QDateEdit::eventFilter(watched, event);
}
