#include "platform/desktop.h"
#include "platform/error_guard.h"
#include "platform/labeled_edit.h"
#include "platform/recording_desktop.h"
#include "policy/numbers.h"

#include <QLabel>
#include <QLocale>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ApplicationTitle, FileNameUpToFirstFullStopCapitalised) {
    EXPECT_EQ(ApplicationTitleFor(QStringLiteral("/opt/app/notary-polis")), u"Notary-polis");
    EXPECT_EQ(ApplicationTitleFor(QStringLiteral("C:/Apps/NOTARY.Polis.exe")), u"Notary");
    EXPECT_EQ(ApplicationTitleFor(QStringLiteral("build/x")), u"X");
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

} // namespace
