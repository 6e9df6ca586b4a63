#include "platform/date_picker.h"
#include "platform/desktop.h"
#include "platform/error_guard.h"
#include "platform/labeled_edit.h"
#include "platform/recording_desktop.h"
#include "policy/numbers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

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

} // namespace
