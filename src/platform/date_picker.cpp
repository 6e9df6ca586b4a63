#include "date_picker.h"

TDatePicker::TDatePicker(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
}

bool TDatePicker::focusNextPrevChild(bool next) {
    // QDateTimeEdit spends Tab on moving between its sections.
    return QWidget::focusNextPrevChild(next);
}
