#pragma once

#include "layout/page_one.h"
#include "platform/date_picker.h"
#include "platform/labeled_edit.h"
#include "platform/link_label.h"
#include "platform/picture_control.h"
#include "platform/qt_conversions.h"
#include "platform/recording_desktop.h"
#include "window/form1.h"
#include "window/installation.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '[' << list.join(QStringLiteral("|")).toStdString() << ']';
}
inline void PrintTo(QDate date, std::ostream* out) {
    *out << date.toString(Qt::ISODate).toStdString();
}

// Drives a real window as the operator would: keystrokes, list choices and clicks.
struct TFormDriver {
    TRecordingDesktop Desktop;
    std::unique_ptr<TForm1> Form;

    TFormDriver() : TFormDriver([](TRecordingDesktop&) {}) {}

    // The stand-in desktop prepared before the window is made: for what the window asks as it
    // opens.
    explicit TFormDriver(const std::function<void(TRecordingDesktop&)>& prepare) {
        prepare(Desktop);
        Form = std::make_unique<TForm1>(Desktop);
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }

    // The keyboard's way through a closed list: each arrow is the user's choice.
    static void Choose(QComboBox* list, int index) {
        list->setFocus();
        while (list->currentIndex() < index) {
            QTest::keyClick(list, Qt::Key_Down);
        }
        while (list->currentIndex() > index) {
            QTest::keyClick(list, Qt::Key_Up);
        }
    }

    // One key press per character, Cyrillic included.
    static void Type(QWidget* widget, const QString& text) {
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    static void Retype(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        Type(edit, text);
    }

    static void TypeAt(QLineEdit* edit, int caret, const QString& text) {
        edit->setFocus();
        edit->setCursorPosition(caret);
        Type(edit, text);
    }

    // The day section stepped with the arrow keys, as in the picker.
    static void StepDay(QDateEdit* picker, int days) {
        picker->setFocus();
        picker->setCurrentSection(QDateTimeEdit::DaySection);
        for (int i = 0; i < std::abs(days); ++i) {
            QTest::keyClick(picker, days > 0 ? Qt::Key_Up : Qt::Key_Down);
        }
    }

    void FillNotary() {
        Retype(Form->LabeledEdit4, QStringLiteral("Каримов А. Б., Х/Р 20208000, ИНН 123456789"));
        Retype(Form->LabeledEdit5, QStringLiteral("МФО 00123, Тошкент ш."));
    }

    // The thousands separator in force at the last calculation.
    char16_t CalculatedWith = u' ';

    void Calculate() {
        CalculatedWith = Desktop.Settings.ThousandSeparator;
        QTest::mouseClick(Form->Button3, Qt::LeftButton);
    }

    QStringList Figures() const {
        return {Form->Label13->text(), Form->Label15->text(), Form->Label16->text(),
                Form->Label17->text()};
    }

    // What page one has to show for the window as it stands.
    TPageOneInput PageOneShown() const {
        return {
            .NotaryName = Form->LabeledEdit4->text().toStdU16String(),
            .NotaryRequisites = Form->LabeledEdit5->text().toStdU16String(),
            .SumDisplay = Form->Label13->text().toStdU16String(),
            .PremiumDisplay = Form->Label15->text().toStdU16String(),
            .FiguresThousandSeparator = CalculatedWith,
            .StartDate = ToYearMonthDay(Form->DateTimePicker1->date()),
            .EndDate = ToYearMonthDay(Form->DateTimePicker2->date()),
            .IssueDate = ToYearMonthDay(Form->DateTimePicker3->date()),
            .InsurerNameLine = std::u16string(installation::InsurerNameLine),
            .InsurerAddressLine = std::u16string(installation::InsurerAddressLine),
        };
    }

    // Waits until nothing printed waits to go into the register, as the label beside the menu
    // shows it; false if something still waits after a while.
    bool RegisterCaughtUp() const {
        return QTest::qWaitFor([this] { return Form->RegisterBacklog->text().isEmpty(); }, 20000);
    }

    bool PrintButtonsShown() const {
        EXPECT_EQ(Form->Button1->isVisible(), Form->Button2->isVisible());
        return Form->Button1->isVisible();
    }
};
