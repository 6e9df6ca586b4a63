#include "window/form_driver.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// The window's own pickers, clicked into the day and typed over as the operators type dates: a
// whole date typed is the date, whatever the date shown, and one that does not exist changes
// nothing. A new start date sets the term back to one year with its end date; a new issue date
// leaves both.
TEST(TypedDates, TheDateTypedIsTheDateTaken) {
    enum TPicker { Start, Issue };
    const QDate none;
    const struct {
        TPicker Picker;
        QDate Shown;
        QString Typed;
        QDate Expected; // none: refused, the date shown kept
    } cases[] = {
        // 29 to 31 over February
        {Start, QDate(2027, 2, 16), "30.03.2027", QDate(2027, 3, 30)},
        {Start, QDate(2027, 2, 16), "31/03/2027", QDate(2027, 3, 31)},
        {Start, QDate(2027, 2, 16), "29-01-2027", QDate(2027, 1, 29)},
        {Start, QDate(2027, 2, 28), "31.01.2028", QDate(2028, 1, 31)},
        {Issue, QDate(2027, 2, 16), "30.03.2027", QDate(2027, 3, 30)},
        // 31 over 30-day months
        {Start, QDate(2027, 4, 10), "31.05.2027", QDate(2027, 5, 31)},
        {Start, QDate(2027, 6, 30), "31.12.2027", QDate(2027, 12, 31)},
        {Start, QDate(2027, 9, 15), "31.10.2026", QDate(2026, 10, 31)},
        {Issue, QDate(2027, 11, 5), "31.08.2027", QDate(2027, 8, 31)},
        // 29 February of a leap year over other months and years
        {Start, QDate(2027, 3, 15), "29.02.2028", QDate(2028, 2, 29)},
        {Start, QDate(2028, 1, 31), "29.02.2028", QDate(2028, 2, 29)},
        {Start, QDate(2026, 11, 30), "29.02.2000", QDate(2000, 2, 29)},
        {Issue, QDate(2027, 3, 15), "29/02/2028", QDate(2028, 2, 29)},
        // the year typed last makes February's 29th
        {Start, QDate(2027, 2, 16), "29.02.2028", QDate(2028, 2, 29)},
        {Issue, QDate(2027, 2, 16), "29.02.2028", QDate(2028, 2, 29)},
        // over a leap day
        {Start, QDate(2028, 2, 29), "28.02.2027", QDate(2027, 2, 28)},
        {Start, QDate(2028, 2, 29), "31.03.2029", QDate(2029, 3, 31)},
        // within the month shown
        {Start, QDate(2027, 2, 16), "28.02.2027", QDate(2027, 2, 28)},
        {Start, QDate(2028, 2, 3), "29.02.2028", QDate(2028, 2, 29)},
        {Start, QDate(2027, 4, 1), "30.04.2027", QDate(2027, 4, 30)},
        {Start, QDate(2027, 2, 16), "16.02.2027", QDate(2027, 2, 16)},
        // no such date
        {Start, QDate(2027, 2, 16), "31.04.2027", none},
        {Start, QDate(2028, 3, 15), "29.02.2027", none},
        {Start, QDate(2027, 2, 16), "30.02.2028", none},
        {Start, QDate(2027, 2, 16), "29.02.2100", none},
        {Start, QDate(2027, 7, 1), "31.06.2027", none},
        {Start, QDate(2027, 2, 16), "00.03.2027", none},
        {Issue, QDate(2027, 2, 16), "31.04.2027", none},
        {Issue, QDate(2028, 3, 15), "29.02.2027", none},
    };
    for (const auto& c : cases) {
        TFormDriver d;
        TForm1& f = *d.Form;
        TDatePicker* picker = c.Picker == Start ? f.DateTimePicker1 : f.DateTimePicker3;
        picker->setDate(c.Shown);
        // Six months, so that a new start date shows in the term.
        TFormDriver::Choose(f.ComboBox3, 2);
        const QDate endBefore = f.DateTimePicker2->date();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        QLineEdit* inner = picker->findChild<QLineEdit*>();
        ASSERT_NE(inner, nullptr);
        QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(4, inner->height() / 2));
        QTest::keyClicks(QApplication::focusWidget(), c.Typed);
        const std::string name = (c.Picker == Start ? "start " : "issue ") +
                                 c.Shown.toString(Qt::ISODate).toStdString() + " " +
                                 c.Typed.toStdString();
        const QDate taken = c.Expected.isValid() ? c.Expected : c.Shown;
        EXPECT_EQ(picker->date(), taken) << name;
        EXPECT_EQ(inner->text(), taken.toString(QStringLiteral("dd.MM.yyyy"))) << name;
        const bool newStart = c.Picker == Start && taken != c.Shown;
        EXPECT_EQ(f.ComboBox3->currentIndex(), newStart ? 0 : 2) << name;
        EXPECT_EQ(f.DateTimePicker2->date(), newStart ? taken.addYears(1).addDays(-1) : endBefore)
            << name;
        EXPECT_EQ(picker->toolTip().isEmpty(), c.Expected.isValid()) << name;
    }
}

// A date refused says why in the window's language, beside the picker, until a date is taken.
TEST(TypedDates, ARefusedDateSaysWhyInTheWindowsLanguage) {
    TFormDriver d;
    TForm1& f = *d.Form;
    f.DateTimePicker1->setDate(QDate(2027, 2, 16));
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QLineEdit* inner = f.DateTimePicker1->findChild<QLineEdit*>();
    ASSERT_NE(inner, nullptr);
    QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(4, inner->height() / 2));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("31.04.2027"));
    const QString uzbek = QStringLiteral("Киритилган сана қабул қилинмади: «31.04.2027» — бундай "
                                         "сана йўқ. Аввалги сана қолди: 16.02.2027.");
    EXPECT_EQ(f.DateTimePicker1->toolTip(), uzbek);
    EXPECT_EQ(f.DateTimePicker1->accessibleDescription(), uzbek);
    TFormDriver::Choose(f.ComboBox2, 1);
    const QString russian = QStringLiteral("Введённая дата не принята: «31.04.2027» — такой даты "
                                           "нет. Оставлена прежняя дата: 16.02.2027.");
    EXPECT_EQ(f.DateTimePicker1->toolTip(), russian);
    EXPECT_EQ(f.DateTimePicker1->accessibleDescription(), russian);
    QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(4, inner->height() / 2));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("30.04.2027"));
    EXPECT_EQ(f.DateTimePicker1->date(), QDate(2027, 4, 30));
    EXPECT_TRUE(f.DateTimePicker1->toolTip().isEmpty());
    EXPECT_TRUE(f.DateTimePicker1->accessibleDescription().isEmpty());
}

} // namespace
