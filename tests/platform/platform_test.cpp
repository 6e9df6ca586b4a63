#include "platform/date_picker.h"
#include "platform/desktop.h"
#include "platform/error_guard.h"
#include "platform/labeled_edit.h"
#include "platform/recording_desktop.h"
#include "policy/numbers.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace {

TEST(ApplicationTitle, FileNameUpToFirstFullStopTheRestInLowerCase) {
    EXPECT_EQ(ApplicationTitleFor(QStringLiteral("/opt/app/notary-polis")), u"notary-polis");
    EXPECT_EQ(ApplicationTitleFor(QStringLiteral("C:/Apps/NOTARY.Polis.exe")), u"Notary");
    EXPECT_EQ(ApplicationTitleFor(QStringLiteral("build/x")), u"x");
    EXPECT_EQ(ApplicationTitleFor(QStringLiteral("build/Polis.bin")), u"Polis");
}

TEST(ErrorBoxText, FullStopAddedAfterCharactersAboveIt) {
    EXPECT_EQ(ErrorBoxText(QStringLiteral("Floating point overflow")), u"Floating point overflow.");
    EXPECT_EQ(ErrorBoxText(QStringLiteral("Done.")), u"Done.");
    EXPECT_EQ(ErrorBoxText(QStringLiteral("Why!")), u"Why!");
    EXPECT_EQ(ErrorBoxText(QStringLiteral("x 5")), u"x 5.");
    EXPECT_EQ(ErrorBoxText(QStringLiteral("path/")), u"path/.");
    EXPECT_EQ(ErrorBoxText(QString()), u"");
}

TEST(RunGuarded, ShowsTheErrorAndKeepsWhatWasDone) {
    TRecordingDesktop desktop;
    int steps = 0;
    RunGuarded(desktop, nullptr, [&] {
        ++steps;
        ParseNumber(u"abc", {u',', u' '});
        ++steps;
    });
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(desktop.Errors, QStringList{"'abc' is not a valid floating point value."});
    RunGuarded(desktop, nullptr, [] { throw 42; });
    EXPECT_EQ(desktop.Errors.size(), 2);
    RunGuarded(desktop, nullptr, [&] { ++steps; });
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(desktop.Errors.size(), 2);
}

TEST(FormatSettings, SeparatorsOfTheLocale) {
    const TFormatSettings ru = FormatSettingsOf(QLocale(QStringLiteral("ru_RU")));
    EXPECT_EQ(ru.DecimalSeparator, u',');
    EXPECT_EQ(ru.ThousandSeparator, u'\u00A0');
    const TFormatSettings us = FormatSettingsOf(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(us.DecimalSeparator, u'.');
    EXPECT_EQ(us.ThousandSeparator, u',');
}

TEST(LabeledEdit, SameTextRaisesNoChangeAndKeepsTheCaret) {
    QWidget parent;
    TLabeledEdit edit(&parent);
    edit.setText(QStringLiteral("12345"));
    edit.setCursorPosition(2);
    QSignalSpy changes(&edit, &QLineEdit::textChanged);
    edit.SetText(QStringLiteral("12345"));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(edit.cursorPosition(), 2);
    edit.SetText(QStringLiteral("123"));
    EXPECT_EQ(changes.count(), 1);
}

TEST(LabeledEdit, CaptionSitsAboveAndFollowsTheEdit) {
    QWidget parent;
    parent.resize(200, 200);
    TLabeledEdit edit(&parent);
    edit.setGeometry(6, 23, 142, 21);
    parent.show();
    edit.SetLabelText(QStringLiteral("БХМ миқдори"));
    QLabel* label = edit.EditLabel();
    EXPECT_EQ(label->parentWidget(), &parent);
    EXPECT_EQ(label->x(), 6);
    EXPECT_EQ(label->y() + label->height() + 3, 23);
    edit.move(40, 80);
    EXPECT_EQ(label->x(), 40);
    EXPECT_EQ(label->y() + label->height() + 3, 80);
}

// Clicked into the day and typed as written, with any of the separators, the date is set and the
// picker keeps the focus; Tab and Shift+Tab then leave it.
TEST(DatePicker, TakesADateTypedWithItsSeparators) {
    const struct {
        QString Typed;
        QDate Expected;
    } cases[] = {
        {"20.03.2027", QDate(2027, 3, 20)}, {"01/02/2027", QDate(2027, 2, 1)},
        {"15-04-2026", QDate(2026, 4, 15)}, {"1.2.2027", QDate(2027, 2, 1)},
        {"5/11/2026", QDate(2026, 11, 5)},  {"29-02-2028", QDate(2028, 2, 29)},
        {"20032027", QDate(2027, 3, 20)},
    };
    for (const auto& c : cases) {
        QWidget window;
        QLineEdit before(&window);
        TDatePicker picker(&window);
        QLineEdit after(&window);
        picker.move(0, 40);
        after.move(0, 80);
        picker.setDate(QDate(2020, 5, 28));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QLineEdit* inner = picker.findChild<QLineEdit*>();
        ASSERT_NE(inner, nullptr);
        QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(4, inner->height() / 2));
        QTest::keyClicks(QApplication::focusWidget(), c.Typed);
        EXPECT_EQ(picker.date(), c.Expected) << c.Typed.toStdString();
        EXPECT_TRUE(picker.hasFocus()) << c.Typed.toStdString();
        EXPECT_TRUE(before.text().isEmpty() && after.text().isEmpty()) << c.Typed.toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(after.hasFocus()) << c.Typed.toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_TRUE(picker.hasFocus()) << c.Typed.toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_TRUE(before.hasFocus()) << c.Typed.toStdString();
    }
}

// What the operator does in a picker: text typed key by key, or one key pressed.
using TKeys = std::vector<std::variant<QString, Qt::Key>>;

std::string Describe(const TKeys& keys) {
    QStringList shown;
    for (const auto& key : keys) {
        if (const auto* text = std::get_if<QString>(&key)) {
            shown << *text;
        } else {
            shown << QKeySequence(std::get<Qt::Key>(key)).toString();
        }
    }
    return shown.join(u' ').toStdString();
}

// A picker between two edits in a window of its own, showing a date with the day clicked into,
// and every date it announces recorded.
struct TPickerWindow {
    QWidget Window;
    QLineEdit Before{&Window};
    TDatePicker Picker{&Window};
    QLineEdit After{&Window};
    QList<QDate> Announced;

    explicit TPickerWindow(QDate shown) {
        Picker.move(0, 40);
        After.move(0, 80);
        Picker.setDate(shown);
        Picker.SetNotTakenMessage(QStringLiteral("«%1» not taken, %2 kept"));
        QObject::connect(&Picker, &QDateTimeEdit::dateChanged,
                         [this](QDate date) { Announced << date; });
        Window.show();
        Window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
        ClickAt(4);
    }

    QLineEdit* Inner() const { return Picker.findChild<QLineEdit*>(); }

    void ClickAt(int x) {
        QTest::mouseClick(Inner(), Qt::LeftButton, {}, QPoint(x, Inner()->height() / 2));
    }

    void Press(const TKeys& keys) {
        for (const auto& key : keys) {
            if (const auto* text = std::get_if<QString>(&key)) {
                QTest::keyClicks(QApplication::focusWidget(), *text);
            } else {
                QTest::keyClick(QApplication::focusWidget(), std::get<Qt::Key>(key));
            }
        }
    }

    // The light red of a refused date, or the base every edit has.
    bool Marked() const {
        return Picker.palette().color(QPalette::Base) != Before.palette().color(QPalette::Base);
    }
};

// Nothing is taken until the whole date is typed: the day is never cut to the month shown, nor
// 29 February to the year shown. The date is taken when the year is typed, on Enter and on
// leaving the picker, and announced once; text naming no date leaves the date and marks the
// picker, naming the text.
TEST(DatePicker, TakesTheWholeDateTypedOrNone) {
    const QDate feb16(2027, 2, 16);
    const struct {
        QDate Shown;
        TKeys Keys;
        QDate Expected;
        QString Refused;
    } cases[] = {
        {feb16, {"30.03.2027"}, QDate(2027, 3, 30), ""},
        {QDate(2027, 3, 15), {"29.02.2028"}, QDate(2028, 2, 29), ""},
        {feb16, {"16.02.2027"}, feb16, ""},
        // other marks between the numbers, and a letter among them
        {feb16, {"31,03,2027"}, QDate(2027, 3, 31), ""},
        {feb16, {"05 03 2027"}, QDate(2027, 3, 5), ""},
        {feb16, {"31/03/2027"}, QDate(2027, 3, 31), ""},
        {feb16, {"3x1.03.2027"}, QDate(2027, 3, 31), ""},
        // Enter, Tab, a separator after the year
        {feb16, {"15", Qt::Key_Tab}, QDate(2027, 2, 15), ""},
        {feb16, {"31.03", Qt::Key_Return}, QDate(2027, 3, 31), ""},
        {feb16, {Qt::Key_Return}, feb16, ""},
        {feb16, {"31", Qt::Key_Tab}, feb16, "31.02.2027"},
        {feb16, {"29.02", Qt::Key_Return}, feb16, "29.02.2027"},
        {feb16, {"1.2.27", Qt::Key_Tab}, feb16, "01.02.27"},
        {feb16, {"1.3.27."}, feb16, "01.03.27"},
        // Backspace, the arrows, Home and End within the text typed
        {feb16, {"31", Qt::Key_Backspace, Qt::Key_Backspace, "0.03.2027"}, QDate(2027, 3, 30), ""},
        {feb16, {"31.03", Qt::Key_Left, Qt::Key_Left, "30", Qt::Key_Tab}, QDate(2027, 3, 30), ""},
        {feb16, {"31.03", Qt::Key_Home, "29", Qt::Key_Return}, QDate(2027, 3, 29), ""},
        {feb16, {"3", Qt::Key_End, "2028", "."}, QDate(2028, 2, 3), ""},
        {feb16, {Qt::Key_Backspace, Qt::Key_Return}, feb16, ".02.2027"},
        // no such date
        {feb16, {"31.04.2027"}, feb16, "31.04.2027"},
        {QDate(2028, 3, 15), {"29.02.2027"}, QDate(2028, 3, 15), "29.02.2027"},
        {feb16, {"35.01.2027"}, feb16, "35.01.2027"},
        {feb16, {"15.13.2027"}, feb16, "15.13.2027"},
        {feb16, {"01.01.1700"}, feb16, "01.01.1700"}, // before the earliest a picker takes
    };
    for (const auto& c : cases) {
        TPickerWindow w(c.Shown);
        w.Announced.clear();
        w.Press(c.Keys);
        const std::string name = Describe(c.Keys);
        EXPECT_EQ(w.Picker.date(), c.Expected) << name;
        const QList<QDate> announced =
            c.Expected == c.Shown ? QList<QDate>{} : QList<QDate>{c.Expected};
        EXPECT_EQ(w.Announced, announced) << name;
        EXPECT_EQ(w.Inner()->text(), c.Expected.toString(QStringLiteral("dd.MM.yyyy"))) << name;
        const QString why = c.Refused.isEmpty()
                                ? QString()
                                : "«" + c.Refused + "» not taken, " +
                                      c.Shown.toString(QStringLiteral("dd.MM.yyyy")) + " kept";
        EXPECT_EQ(w.Picker.toolTip(), why) << name;
        EXPECT_EQ(w.Picker.accessibleDescription(), why) << name;
        EXPECT_EQ(w.Marked(), !c.Refused.isEmpty()) << name;
    }
}

// While a date is being typed the picker shows it as typed, the section to be typed over
// selected, and no section cut to fit the others.
TEST(DatePicker, ShowsTheDateAsTyped) {
    const struct {
        TKeys Keys;
        QString Shown;
        QString Selected;
    } cases[] = {
        {{"3"}, "3.02.2027", ""},
        {{"30"}, "30.02.2027", "02"},
        {{"4"}, "04.02.2027", "02"},
        {{"31.04"}, "31.04.2027", "2027"},
        {{"31.04.20"}, "31.04.20", ""},
        {{"31", Qt::Key_Backspace}, "31..2027", ""},
        {{"31", Qt::Key_Backspace, Qt::Key_Backspace}, "3..2027", ""},
        {{"1", Qt::Key_Right}, "01.02.2027", "02"},
        {{"29.02", Qt::Key_Left}, "29.02.2027", "02"},
    };
    for (const auto& c : cases) {
        TPickerWindow w(QDate(2027, 2, 16));
        w.Press(c.Keys);
        EXPECT_EQ(w.Inner()->text(), c.Shown) << Describe(c.Keys);
        EXPECT_EQ(w.Inner()->selectedText(), c.Selected) << Describe(c.Keys);
        EXPECT_EQ(w.Picker.date(), QDate(2027, 2, 16)) << Describe(c.Keys);
    }
}

// The arrows, the wheel and the calendar take the date typed first, then step or show it.
TEST(DatePicker, ArrowsWheelAndCalendarTakeTheDateTypedFirst) {
    TPickerWindow arrow(QDate(2027, 2, 16));
    arrow.Announced.clear();
    arrow.Press({"31.03", Qt::Key_Up});
    EXPECT_EQ(arrow.Picker.date(), QDate(2028, 3, 31));
    EXPECT_EQ(arrow.Announced, (QList<QDate>{QDate(2027, 3, 31), QDate(2028, 3, 31)}));

    TPickerWindow wheel(QDate(2027, 2, 16));
    wheel.Announced.clear();
    wheel.Press({"31.03"});
    const QPointF at(wheel.Picker.width() / 2, wheel.Picker.height() / 2);
    QWheelEvent up(at, wheel.Picker.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&wheel.Picker, &up);
    EXPECT_EQ(wheel.Picker.date(), QDate(2028, 3, 31));
    EXPECT_EQ(wheel.Announced, (QList<QDate>{QDate(2027, 3, 31), QDate(2028, 3, 31)}));

    TPickerWindow calendar(QDate(2027, 2, 16));
    calendar.Announced.clear();
    calendar.Press({"31.03"});
    QTest::mouseClick(&calendar.Picker, Qt::LeftButton, {},
                      QPoint(calendar.Picker.width() - 5, calendar.Picker.height() / 2));
    EXPECT_EQ(calendar.Announced, QList<QDate>{QDate(2027, 3, 31)});
    EXPECT_TRUE(calendar.Picker.calendarWidget()->isVisible());
    EXPECT_EQ(calendar.Picker.calendarWidget()->selectedDate(), QDate(2027, 3, 31));
    calendar.Picker.calendarWidget()->window()->close();
}

// A separator is swallowed only right after a section filled up, not once the operator has
// left the picker and come back.
TEST(DatePicker, ASeparatorAfterComingBackMovesOn) {
    TPickerWindow w(QDate(2027, 2, 16));
    w.Press({"4", Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Backtab});
    ASSERT_TRUE(w.Before.hasFocus());
    w.Press({Qt::Key_Tab, ".", "3", "2028"});
    EXPECT_EQ(w.Picker.date(), QDate(2028, 3, 4));
}

// The mark stays until the date changes or a typed date is taken, and speaks the language set.
TEST(DatePicker, MarkOfARefusedDateGoesWithTheNextChange) {
    const struct {
        const char* Name;
        std::function<void(TPickerWindow&)> Act;
        bool StaysMarked;
    } cases[] = {
        {"a date typed", [](TPickerWindow& w) { w.Press({"16.02.2027"}); }, false},
        {"the arrow", [](TPickerWindow& w) { w.Press({Qt::Key_Up}); }, false},
        {"a date set", [](TPickerWindow& w) { w.Picker.setDate(QDate(2027, 5, 1)); }, false},
        {"Tab away", [](TPickerWindow& w) { w.Press({Qt::Key_Tab}); }, true},
        {"half a date typed", [](TPickerWindow& w) { w.Press({"20"}); }, true},
        {"the same date set", [](TPickerWindow& w) { w.Picker.setDate(QDate(2027, 2, 16)); }, true},
    };
    for (const auto& c : cases) {
        TPickerWindow w(QDate(2027, 2, 16));
        w.Press({"31.04.2027"});
        ASSERT_TRUE(w.Marked()) << c.Name;
        w.ClickAt(4);
        c.Act(w);
        EXPECT_EQ(w.Marked(), c.StaysMarked) << c.Name;
        EXPECT_EQ(w.Picker.toolTip().isEmpty(), !c.StaysMarked) << c.Name;
        EXPECT_EQ(w.Picker.accessibleDescription().isEmpty(), !c.StaysMarked) << c.Name;
    }
    TPickerWindow w(QDate(2027, 2, 16));
    w.Press({"29.02.2027"});
    w.Picker.SetNotTakenMessage(QStringLiteral("%1 refused, %2 kept"));
    EXPECT_EQ(w.Picker.toolTip(), u"29.02.2027 refused, 16.02.2027 kept");
    EXPECT_EQ(w.Picker.accessibleDescription(), u"29.02.2027 refused, 16.02.2027 kept");
}

// While a date is being typed, a click chooses the section to type over and keeps what was
// typed; a date set meanwhile replaces the typing.
TEST(DatePicker, TypingSurvivesAClickAndGivesWayToADateSet) {
    TPickerWindow clicked(QDate(2027, 2, 16));
    clicked.Announced.clear();
    clicked.Press({"29.03"});
    clicked.ClickAt(clicked.Inner()->width() - 4);
    EXPECT_EQ(clicked.Inner()->text(), u"29.03.2027");
    EXPECT_EQ(clicked.Inner()->selectedText(), u"2027");
    clicked.ClickAt(4);
    EXPECT_EQ(clicked.Inner()->text(), u"29.03.2027");
    EXPECT_EQ(clicked.Inner()->selectedText(), u"29");
    clicked.Press({"31", Qt::Key_Tab});
    EXPECT_EQ(clicked.Picker.date(), QDate(2027, 3, 31));
    EXPECT_EQ(clicked.Announced, QList<QDate>{QDate(2027, 3, 31)});

    TPickerWindow set(QDate(2027, 2, 16));
    set.Press({"3"});
    set.Picker.setDate(QDate(2030, 1, 1));
    set.Press({Qt::Key_Tab});
    EXPECT_EQ(set.Picker.date(), QDate(2030, 1, 1));
    EXPECT_FALSE(set.Marked());
}

} // namespace
