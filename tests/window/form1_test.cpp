#include "window/form_driver.h"

#include "policy/policy_period.h"
#include "window/installation.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QGroupBox>
#include <QImageReader>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace std::chrono;

// Returns the entries in list order, so one comparison covers wording, order and number of
// entries, including leftovers from an earlier filling.
QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->itemText(i);
    }
    return items;
}

// The header carries both languages at once and stays the same whichever is chosen; only the
// "\r\n- ..." lines that the tests append to it change with the language.
const QString kMessageHeader = QStringLiteral("Текшириш керак (Необходимо проверить):");

TEST(Form1, OpensInUzbekWithTheOpeningState) {
    TFormDriver d;
    TForm1& f = *d.Form;
    EXPECT_EQ(f.windowTitle(), u"Страхование ответственности нотариуса");
    // The three dates hang together: the start is the day after the issue date, and the end is the
    // day before the start's anniversary. Issue on 27.05.2020 gives a start on 28.05.2020 and an
    // end on 27.05.2021.
    EXPECT_EQ(f.DateTimePicker1->date(), QDate(2020, 5, 28));
    EXPECT_EQ(f.DateTimePicker2->date(), QDate(2021, 5, 27));
    EXPECT_EQ(f.DateTimePicker3->date(), QDate(2020, 5, 27));
    EXPECT_FALSE(f.DateTimePicker2->isEnabled());
    EXPECT_EQ(Items(f.ComboBox3), (QStringList{"1 Йил", "3 Ой", "6 Ой", "9 Ой"}));
    EXPECT_EQ(f.ComboBox3->currentIndex(), 0);
    EXPECT_EQ(Items(f.ComboBox2), (QStringList{"Ўзбек", "Русский"}));
    EXPECT_EQ(f.ComboBox2->currentIndex(), 0);
    EXPECT_EQ(f.LabeledEdit9->text(), u"223000");
    EXPECT_EQ(f.LabeledEdit2->text(), u"1");
    EXPECT_EQ(f.LabeledEdit4->text(), u"");
    EXPECT_EQ(Items(f.ComboBox1), (QStringList{"Шахар", "Туман"}));
    // Index -1 means that no territory is chosen. The operator has to pick one before a
    // calculation, which is why later tests call Choose on this list first.
    EXPECT_EQ(f.ComboBox1->currentIndex(), -1);
    EXPECT_EQ(d.Figures(), (QStringList{"", "", "", ""}));
    EXPECT_FALSE(f.Label16->isVisible());
    EXPECT_FALSE(f.Label17->isVisible());
    // The print buttons stay hidden until a calculation succeeds, so a policy page cannot be asked
    // for without figures; the calculate button is there from the start.
    EXPECT_FALSE(d.PrintButtonsShown());
    EXPECT_TRUE(f.Button3->isVisible());
    EXPECT_EQ(f.Label14->text(), u"Суғурта муфофоти:");
    EXPECT_EQ(f.Label19->text(), u"Тил / Язык");
    EXPECT_EQ(f.GroupBox3->title(), u"Нотариус");
    EXPECT_EQ(f.LabeledEdit2->EditLabel()->text(), u"Тариф (%)");
    EXPECT_EQ(f.N1->text(), u"Выход");
    EXPECT_EQ(f.InsurerNameLine, installation::InsurerNameLine);
    EXPECT_EQ(f.InsurerAddressLine, installation::InsurerAddressLine);
    EXPECT_TRUE(d.Desktop.Messages.isEmpty());
    EXPECT_TRUE(d.Desktop.Errors.isEmpty());
}

TEST(Form1, StoredPicturesAreWhatTheWindowAndThePageNeed) {
    TFormDriver d;
    const QByteArray jpeg(reinterpret_cast<const char*>(d.Form->Image2->Bytes().data()),
                          static_cast<qsizetype>(d.Form->Image2->Bytes().size()));
    // The length 11 is given explicitly because the signature contains zero bytes. Without it the
    // QByteArray would end at the first of them, after four bytes, and the JFIF mark would go
    // unchecked.
    EXPECT_TRUE(jpeg.startsWith(QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11)));
    QBuffer buffer;
    buffer.setData(jpeg);
    // Asking the reader for the size takes it from the image header, so the 6500 x 7000 picture
    // need not be decoded into pixels for this check.
    EXPECT_EQ(QImageReader(&buffer, "jpeg").size(), QSize(6500, 7000));
    EXPECT_FALSE(d.Form->Image2->isVisible());
    EXPECT_EQ(QImageReader(QStringLiteral(":/assets/logo.png")).size(), QSize(499, 146));
    // Scaled down into its 182 x 53 box with its proportions kept.
    EXPECT_EQ(d.Form->Image1->pixmap().size(), QSize(181, 53));
}

// The end is found by the calendar and not by counting 365 days. From 11.03.2023 the anniversary
// is 11.03.2024 and the day before it 10.03.2024; since 29.02.2024 lies between, 365 days less one
// would give 09.03.2024.
TEST(Form1, OpeningEndDateFollowsTheYearRuleAcrossTheLeapDay) {
    TFormDriver d;
    d.Desktop.TodayDate = 2023y / March / 10;
    // The driver's own form was built before the date was changed, so a second form is opened on
    // the same desktop to take its opening dates from the new day.
    TForm1 form(d.Desktop);
    EXPECT_EQ(form.DateTimePicker1->date(), QDate(2023, 3, 11));
    EXPECT_EQ(form.DateTimePicker2->date(), QDate(2024, 3, 10));
}

// Pins names, parents, positions and sizes in one table, then the colours of the branding labels.
// A control that is moved, renamed or put in another group box has to be changed here too.
TEST(Form1, ControlsSitWhereTheDesignPutsThem) {
    TFormDriver d;
    TForm1& f = *d.Form;
    EXPECT_EQ(f.centralWidget()->size(), QSize(689, 370));
    EXPECT_EQ(f.MainMenu1->objectName(), u"MainMenu1");
    // Positions are relative to the Parent column, not to the window: ComboBox2 at 339,23 is
    // measured from the corner of GroupBox1. Moving a control to another parent therefore changes
    // its numbers even if it stays in place on the screen.
    const struct {
        QWidget* Control;
        const char* Name;
        QWidget* Parent;
        QRect Geometry; // labels: position only
    } controls[] = {
        {f.Panel1, "Panel1", f.centralWidget(), {0, 0, 689, 377}},
        {f.GroupBox1, "GroupBox1", f.Panel1, {3, 2, 683, 159}},
        {f.ComboBox2, "ComboBox2", f.GroupBox1, {339, 23, 145, 21}},
        {f.Label19, "Label19", f.GroupBox1, {339, 9, 0, 0}},
        {f.LabeledEdit9, "LabeledEdit9", f.GroupBox1, {6, 23, 142, 21}},
        {f.DateTimePicker1, "DateTimePicker1", f.GroupBox1, {7, 87, 120, 21}},
        {f.ComboBox3, "ComboBox3", f.GroupBox1, {138, 87, 82, 21}},
        {f.DateTimePicker2, "DateTimePicker2", f.GroupBox1, {231, 87, 120, 21}},
        {f.DateTimePicker3, "DateTimePicker3", f.GroupBox1, {7, 127, 120, 21}},
        {f.LabeledEdit2, "LabeledEdit2", f.GroupBox1, {138, 127, 57, 21}},
        {f.Label5, "Label5", f.GroupBox1, {7, 51, 0, 0}},
        {f.Label6, "Label6", f.GroupBox1, {7, 68, 0, 0}},
        {f.Label20, "Label20", f.GroupBox1, {138, 68, 0, 0}},
        {f.Label7, "Label7", f.GroupBox1, {231, 68, 0, 0}},
        {f.Label8, "Label8", f.GroupBox1, {7, 111, 0, 0}},
        {f.Image2, "Image2", f.GroupBox1, {379, 67, 105, 79}},
        {f.Image1, "Image1", f.GroupBox1, {498, 3, 182, 53}},
        {f.Label1, "Label1", f.GroupBox1, {498, 59, 0, 0}},
        {f.Label2, "Label2", f.GroupBox1, {498, 72, 0, 0}},
        {f.Label3, "Label3", f.GroupBox1, {498, 85, 0, 0}},
        {f.Label4, "Label4", f.GroupBox1, {498, 98, 0, 0}},
        {f.Label9, "Label9", f.GroupBox1, {498, 111, 0, 0}},
        {f.Label10, "Label10", f.GroupBox1, {498, 125, 0, 0}},
        {f.Label11, "Label11", f.GroupBox1, {498, 139, 0, 0}},
        {f.GroupBox3, "GroupBox3", f.Panel1, {3, 161, 683, 105}},
        {f.LabeledEdit4, "LabeledEdit4", f.GroupBox3, {7, 32, 396, 21}},
        {f.LabeledEdit5, "LabeledEdit5", f.GroupBox3, {7, 69, 396, 21}},
        {f.ComboBox1, "ComboBox1", f.GroupBox3, {427, 32, 145, 21}},
        {f.Label18, "Label18", f.GroupBox3, {427, 16, 0, 0}},
        {f.GroupBox4, "GroupBox4", f.Panel1, {3, 272, 683, 95}},
        {f.Label12, "Label12", f.GroupBox4, {7, 11, 0, 0}},
        {f.Label13, "Label13", f.GroupBox4, {128, 11, 0, 0}},
        {f.Label14, "Label14", f.GroupBox4, {7, 36, 0, 0}},
        {f.Label15, "Label15", f.GroupBox4, {128, 36, 0, 0}},
        {f.Label16, "Label16", f.GroupBox4, {272, 16, 0, 0}},
        {f.Label17, "Label17", f.GroupBox4, {272, 32, 0, 0}},
        {f.Button3, "Button3", f.GroupBox4, {6, 62, 100, 25}},
        {f.Button1, "Button1", f.GroupBox4, {111, 62, 100, 25}},
        {f.Button2, "Button2", f.GroupBox4, {217, 62, 100, 25}},
    };
    for (const auto& c : controls) {
        EXPECT_EQ(c.Control->objectName(), QString::fromLatin1(c.Name));
        EXPECT_EQ(c.Control->parentWidget(), c.Parent) << c.Name;
        EXPECT_EQ(c.Control->pos(), c.Geometry.topLeft()) << c.Name;
        // Labels are entered with a zero width and height, which makes the rectangle empty. Their
        // size depends on the font and the text, so it is left out of the comparison.
        if (!c.Geometry.isEmpty()) {
            EXPECT_EQ(c.Control->size(), c.Geometry.size()) << c.Name;
        }
    }
    QLabel* const brandingLabels[] = {f.Label1, f.Label2,  f.Label3, f.Label4,
                                      f.Label9, f.Label10, f.Label11};
    for (QLabel* branding : brandingLabels) {
        const QImage shot = branding->grab().toImage();
        // The corner pixel lies outside the letters and so shows the label's background, which
        // must be this grey.
        EXPECT_EQ(shot.pixelColor(0, 0), QColor(0xC0, 0xC0, 0xC0))
            << branding->objectName().toStdString();
        // Smoothed letter edges blend blue with the grey background, so an exact colour would be
        // missed in many pixels. One pixel with blue above 200 and red and green below 60 is
        // enough to show that the text is drawn in blue.
        bool blueInk = false;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                blueInk = blueInk || (c.blue() > 200 && c.red() < 60 && c.green() < 60);
            }
        }
        EXPECT_TRUE(blueInk) << branding->objectName().toStdString();
    }
    EXPECT_EQ(f.palette().color(QPalette::Window), f.palette().color(QPalette::Button));
    // These limits also bound what the tests can type: an entry for the tariff has to fit in four
    // characters, such as "1,,5", and one for the base amount in nine, such as "223000.5".
    EXPECT_EQ(f.LabeledEdit9->maxLength(), 9);
    EXPECT_EQ(f.LabeledEdit2->maxLength(), 4);
    EXPECT_EQ(f.N1->objectName(), u"N1");
}

// Walks the whole ring with real key presses instead of reading the focus chain, so a control that
// is skipped because it is hidden or disabled shows up as well.
TEST(Form1, TabVisitsTheControlsInTheDesignedOrder) {
    TFormDriver d;
    TForm1& f = *d.Form;
    d.FillNotary();
    TFormDriver::Choose(f.ComboBox1, 0);
    // The two print buttons are part of the expected order, and a hidden widget cannot take the
    // focus, so the calculation has to succeed before the walk starts.
    d.Calculate();
    ASSERT_TRUE(d.PrintButtonsShown());
    f.activateWindow();
    // Focus moves only within an active window. Without this wait the first key press could come
    // too early and focusWidget() could be null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // The end-date picker is disabled and so never takes the focus.
    QWidget* const order[] = {f.ComboBox2,       f.LabeledEdit9, f.DateTimePicker1, f.ComboBox3,
                              f.DateTimePicker3, f.LabeledEdit2, f.LabeledEdit4,    f.LabeledEdit5,
                              f.ComboBox1,       f.Button1,      f.Button2,         f.Button3,
                              f.ComboBox2};
    f.ComboBox2->setFocus();
    for (std::size_t i = 1; i < std::size(order); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        // Climbs from the widget that holds the focus until its parent is one of the three group
        // boxes, which gives the control named in the design. If no such ancestor exists the
        // pointer ends as null, and the assertion below stops the test before it is used.
        while (focused != nullptr && focused->parentWidget() != f.GroupBox1 &&
               focused->parentWidget() != f.GroupBox3 && focused->parentWidget() != f.GroupBox4) {
            focused = focused->parentWidget(); // the picker's inner edit stands for the picker
        }
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), order[i]->objectName());
    }
}

// One row of the caption table. Read takes the form as an argument instead of capturing it, so the
// table can be built before there is a window and read again after each switch. Rows for lists
// join their entries with '|' to fit the one-string comparison.
struct TCaption {
    const char* Element;
    std::function<QString(const TForm1&)> Read;
    const char16_t* Uzbek;
    const char16_t* Russian;
};

TEST(Form1, LanguageSwitchPutsEachColumnOnTheWindow) {
    const TCaption captions[] = {
        {"term", [](const TForm1& f) { return f.Label20->text(); }, u"Муддат", u"Срок"},
        {"base", [](const TForm1& f) { return f.LabeledEdit9->EditLabel()->text(); },
         u"БХМ миқдори", u"Размер БРВ"},
        {"period", [](const TForm1& f) { return f.Label5->text(); }, u"Амал килиш муддати",
         u"Период действия полиса"},
        {"start", [](const TForm1& f) { return f.Label6->text(); }, u"Бошланиш санаси", u"Начало"},
        {"end", [](const TForm1& f) { return f.Label7->text(); }, u"Тугаш санаси", u"Конец"},
        {"issue", [](const TForm1& f) { return f.Label8->text(); }, u"Берилган сана",
         u"Дата выдачи"},
        {"name", [](const TForm1& f) { return f.LabeledEdit4->EditLabel()->text(); },
         u"Хусусий амалиёт билан шуғулланувчи нотариуснинг тўлиқ номи, Х/Р, ИНН",
         u"Полное наименование частного нотариуса, Р/С, ИНН"},
        {"requisites", [](const TForm1& f) { return f.LabeledEdit5->EditLabel()->text(); },
         u"МФО, Банк булинмаси, Нотариуснинг манзили", u"МФО, Отделение банка, Адрес нотариуса"},
        {"territory", [](const TForm1& f) { return f.Label18->text(); },
         u"Нотариуснинг руйхатдан утган худуди", u"Территория деятельности нотариуса"},
        {"territory items", [](const TForm1& f) { return Items(f.ComboBox1).join(u'|'); },
         u"Шахар|Туман", u"Город|Район"},
        {"term items", [](const TForm1& f) { return Items(f.ComboBox3).join(u'|'); },
         u"1 Йил|3 Ой|6 Ой|9 Ой", u"1 Год|3 Месяца|6 Месяцев|9 Месяцев"},
        {"sum", [](const TForm1& f) { return f.Label12->text(); }, u"Суғурта суммаси:",
         u"Страховая сумма:"},
        {"premium", [](const TForm1& f) { return f.Label14->text(); }, u"Суғурта мукофоти:",
         u"Страховая премия:"},
        {"page one", [](const TForm1& f) { return f.Button1->text(); }, u"Полис 1-бет",
         u"Полис 1-стр."},
        {"page two", [](const TForm1& f) { return f.Button2->text(); }, u"Полис 2-бет",
         u"Полис 2-стр."},
        {"calculate", [](const TForm1& f) { return f.Button3->text(); }, u"Хисоблаш",
         u"Рассчитать"},
        // The same in both languages.
        {"window", [](const TForm1& f) { return f.windowTitle(); },
         u"Страхование ответственности нотариуса", u"Страхование ответственности нотариуса"},
        {"tariff", [](const TForm1& f) { return f.LabeledEdit2->EditLabel()->text(); },
         u"Тариф (%)", u"Тариф (%)"},
        {"notary group", [](const TForm1& f) { return f.GroupBox3->title(); }, u"Нотариус",
         u"Нотариус"},
    };
    TFormDriver d;
    // Russian goes first because the window opens in Uzbek. Checking Uzbek after coming back from
    // Russian proves that the switch writes those texts, not merely that they were there at the
    // opening.
    TFormDriver::Choose(d.Form->ComboBox2, 1);
    for (const auto& c : captions) {
        EXPECT_EQ(c.Read(*d.Form), QString::fromUtf16(c.Russian)) << c.Element;
    }
    TFormDriver::Choose(d.Form->ComboBox2, 0);
    for (const auto& c : captions) {
        EXPECT_EQ(c.Read(*d.Form), QString::fromUtf16(c.Uzbek)) << c.Element;
    }
}

// A screen reader announces each entry by its caption in the window's language: the caption is
// the entry's accessible name, and the label that shows it is the entry's accessible label.
TEST(Form1, EveryEntryHasItsCaptionAsItsAccessibleName) {
    TFormDriver d;
    TForm1& f = *d.Form;
    // Collects the caption of every listed entry and, on the way, checks that the accessible label
    // and the accessible name agree. The order of entries must match the order of the expected
    // lists below.
    const auto names = [&f] {
        QStringList out;
        QWidget* const entries[] = {
            f.ComboBox2,       f.LabeledEdit9, f.DateTimePicker1, f.ComboBox3,    f.DateTimePicker2,
            f.DateTimePicker3, f.LabeledEdit2, f.LabeledEdit4,    f.LabeledEdit5, f.ComboBox1};
        for (QWidget* entry : entries) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(entry);
            // An entry without an accessible interface still adds an empty string, so the
            // following captions keep their places and the comparison shows which entry is at
            // fault.
            if (accessible == nullptr) {
                out << QString();
                continue;
            }
            // The group box around an entry labels it too; the caption is the one QLabel.
            QStringList captions;
            for (const auto& [label, relation] : accessible->relations(QAccessible::Label)) {
                if (qobject_cast<QLabel*>(label->object()) != nullptr) {
                    captions << label->text(QAccessible::Name);
                }
            }
            // Joining makes a wrong number of labels visible: none gives an empty text, and two
            // give "a|b", neither of which matches the single caption expected.
            const QString labelled = captions.join(u'|');
            EXPECT_EQ(labelled, entry->accessibleName()) << entry->objectName().toStdString();
            // Lists name themselves by their chosen item on Linux; the label names them there.
            if (qobject_cast<QComboBox*>(entry) == nullptr) {
                EXPECT_EQ(accessible->text(QAccessible::Name), labelled)
                    << entry->objectName().toStdString();
            }
            out << labelled;
        }
        return out;
    };
    // Names that were set once at construction would pass in one language and fail in the other,
    // so both are checked, with the opening language last.
    TFormDriver::Choose(f.ComboBox2, 1);
    EXPECT_EQ(names(),
              (QStringList{"Тил / Язык", "Размер БРВ", "Начало", "Срок", "Конец", "Дата выдачи",
                           "Тариф (%)", "Полное наименование частного нотариуса, Р/С, ИНН",
                           "МФО, Отделение банка, Адрес нотариуса",
                           "Территория деятельности нотариуса"}));
    TFormDriver::Choose(f.ComboBox2, 0);
    EXPECT_EQ(names(),
              (QStringList{"Тил / Язык", "БХМ миқдори", "Бошланиш санаси", "Муддат", "Тугаш санаси",
                           "Берилган сана", "Тариф (%)",
                           "Хусусий амалиёт билан шуғулланувчи нотариуснинг тўлиқ номи, Х/Р, ИНН",
                           "МФО, Банк булинмаси, Нотариуснинг манзили",
                           "Нотариуснинг руйхатдан утган худуди"}));
}

// Typing runs through key events at a given caret, because tidying replaces the text and a plain
// replacement would throw the caret to the end. A '.' typed into "15" after the first digit must
// give "1,5" with the caret at 2, ready for the next digit.
TEST(Form1, NumberFieldsTidyWithTheCaretKept) {
    const struct {
        // The first character is the decimal separator and the second the one between thousands.
        // Either '.' or ',' typed by the operator becomes the decimal separator in force, even
        // when ',' is the thousands separator: ",5" after 223000 gives "223000.5".
        TFormatSettings Settings;
        bool Tariff;
        QString Start;
        int Caret;
        QString Typed;
        QString Expected;
        int ExpectedCaret; // -1: wherever the edit leaves it
    } cases[] = {
        {{u',', u' '}, true, "1", 1, ".", "1,", 2},
        {{u',', u' '}, true, "15", 1, ".", "1,5", 2},
        {{u'.', u','}, true, "15", 1, ",", "1.5", 2},
        {{u'.', u','}, false, "223000", 6, ",5", "223000.5", 8},
        {{u',', u' '}, false, "223000", 3, " ", "223000", -1},
        {{u',', u' '}, false, "", 0, "1 000,5", "1000,5", -1},
        {{u',', u' '}, false, "", 0, "12a", "12a", 3},
    };
    for (const auto& c : cases) {
        TFormDriver d;
        // Changed after the driver has already built its form, so the fields must take the
        // separators when the operator types and not keep those found at construction.
        d.Desktop.Settings = c.Settings;
        // Both branches are cast to QLineEdit* so that the conditional expression has one type.
        QLineEdit* field = c.Tariff ? static_cast<QLineEdit*>(d.Form->LabeledEdit2)
                                    : static_cast<QLineEdit*>(d.Form->LabeledEdit9);
        field->setText(c.Start);
        TFormDriver::TypeAt(field, c.Caret, c.Typed);
        EXPECT_EQ(field->text(), c.Expected) << c.Typed.toStdString();
        if (c.ExpectedCaret >= 0) {
            EXPECT_EQ(field->cursorPosition(), c.ExpectedCaret) << c.Typed.toStdString();
        }
        // Selected text would be replaced by the operator's next key press, so tidying must not
        // leave a selection behind.
        EXPECT_FALSE(field->hasSelectedText());
    }
}

// Missing entries are gathered into one message instead of being reported one at a time. The order
// of its lines is fixed: base amount, territory, name, requisites. An empty tariff adds no line,
// because it is turned into 1 before it is checked, while a tariff of 0,5 is refused. Blanks alone
// count as empty.
TEST(Form1, ValidationListsEveryMissingEntryInTheChosenLanguage) {
    const struct {
        const char* Name;
        int Language;
        std::function<void(TFormDriver&)> Setup;
        QString Message;
    } cases[] = {
        {"no territory, Uzbek", 0, [](TFormDriver&) {}, kMessageHeader + "\r\n- худуди"},
        {"no territory, Russian", 1, [](TFormDriver&) {},
         kMessageHeader + "\r\n- территория деятельности"},
        {"tariff 0,5, Uzbek", 0,
         [](TFormDriver& d) {
             TFormDriver::Choose(d.Form->ComboBox1, 0);
             TFormDriver::Retype(d.Form->LabeledEdit2, "0,5");
         },
         kMessageHeader + "\r\n- энг кам тариф 1%"},
        {"tariff 0,5, Russian", 1,
         [](TFormDriver& d) {
             TFormDriver::Choose(d.Form->ComboBox1, 1);
             TFormDriver::Retype(d.Form->LabeledEdit2, "0.5");
         },
         kMessageHeader + "\r\n- тариф не может быть меньше 1%"},
        {"empty base, Uzbek", 0,
         [](TFormDriver& d) {
             TFormDriver::Choose(d.Form->ComboBox1, 0);
             TFormDriver::Retype(d.Form->LabeledEdit9, "");
         },
         kMessageHeader + "\r\n- БХМ миқдори"},
        {"everything empty, Uzbek", 0,
         [](TFormDriver& d) {
             TFormDriver::Retype(d.Form->LabeledEdit9, "");
             TFormDriver::Retype(d.Form->LabeledEdit2, "");
             TFormDriver::Retype(d.Form->LabeledEdit4, "");
             TFormDriver::Retype(d.Form->LabeledEdit5, "   ");
         },
         kMessageHeader + "\r\n- БХМ миқдори\r\n- худуди\r\n- нотариус номи\r\n- реквизитлар"},
        {"everything empty, Russian", 1,
         [](TFormDriver& d) {
             TFormDriver::Retype(d.Form->LabeledEdit9, "");
             TFormDriver::Retype(d.Form->LabeledEdit2, "");
             TFormDriver::Retype(d.Form->LabeledEdit4, "   ");
             TFormDriver::Retype(d.Form->LabeledEdit5, "");
         },
         kMessageHeader +
             "\r\n- размер БРВ\r\n- территория деятельности\r\n- наименование\r\n- реквизиты"},
    };
    for (const auto& c : cases) {
        TFormDriver d;
        // The language must be chosen before Setup runs: switching it afterwards would drop the
        // territory that Setup picks, and a territory line would join the expected message.
        TFormDriver::Choose(d.Form->ComboBox2, c.Language);
        d.FillNotary();
        c.Setup(d);
        d.Calculate();
        // Comparing with a list of one also proves that the message was shown once and that no
        // second one followed.
        EXPECT_EQ(d.Desktop.Messages, QStringList{c.Message}) << c.Name;
        EXPECT_TRUE(d.Desktop.Errors.isEmpty()) << c.Name;
        EXPECT_FALSE(d.PrintButtonsShown()) << c.Name;
        EXPECT_EQ(d.Figures(), (QStringList{"", "", "", ""})) << c.Name;
    }
}

// The sum insured is 1000 times the base for the first territory and 500 times for the second; the
// premium is the tariff's percentage of it, scaled to the term. For 223000, second territory,
// three months and 1,5%: 223000 x 500 = 111 500 000, of which 1,5% is 1 672 500, and a quarter of
// that is 418 125. The first two figures are grouped for reading, the last two are plain.
TEST(Form1, CalculationShowsTheFourFiguresAndThePrintButtons) {
    // The 223001 row separates the two ways of writing a premium. 1% of 111 500 500 is 1 115 005,
    // and half of it 557 502,5: the plain figure keeps the fraction, while the grouped one rounds
    // the half up to 557 503, where rounding to the even number would give 557 502.
    const struct {
        QString Base;
        int Territory, Term;
        QString Tariff;
        QStringList Figures;
    } cases[] = {
        {"223000", 0, 0, "1", {"223 000 000", "2 230 000", "223000000", "2230000"}},
        {"223000", 1, 1, "1,5", {"111 500 000", "418 125", "111500000", "418125"}},
        {"223000", 0, 3, "1", {"223 000 000", "1 672 500", "223000000", "1672500"}},
        {"223001", 1, 2, "1", {"111 500 500", "557 503", "111500500", "557502,5"}},
        {"9e99", 0, 0, "1", {QString(), QString(), "9E102", "9E100"}},
    };
    for (const auto& c : cases) {
        TFormDriver d;
        d.FillNotary();
        TFormDriver::Retype(d.Form->LabeledEdit9, c.Base);
        TFormDriver::Retype(d.Form->LabeledEdit2, c.Tariff);
        TFormDriver::Choose(d.Form->ComboBox1, c.Territory);
        TFormDriver::Choose(d.Form->ComboBox3, c.Term);
        // Comes after the four entries, since changing any of them clears figures already worked
        // out.
        d.Calculate();
        const QStringList figures = d.Figures();
        for (int i = 0; i < 4; ++i) {
            // A null QString() means that the figure is not checked, as for the grouped texts of
            // 9e99. It differs from "", which is not null and would demand an empty figure.
            if (!c.Figures[i].isNull()) {
                EXPECT_EQ(figures[i], c.Figures[i]) << c.Base.toStdString() << " " << i;
            }
        }
        EXPECT_TRUE(d.PrintButtonsShown());
        EXPECT_TRUE(d.Desktop.Messages.isEmpty());
        EXPECT_TRUE(d.Desktop.Errors.isEmpty());
    }
}

// Leaving the tariff empty is accepted as 1%, the lowest tariff allowed. The calculation writes
// the 1 back into the field, so the operator sees the value that was used, and the figures equal
// those of a typed 1.
TEST(Form1, EmptyTariffBecomesOneAndCalculates) {
    TFormDriver d;
    d.FillNotary();
    TFormDriver::Choose(d.Form->ComboBox1, 0);
    TFormDriver::Retype(d.Form->LabeledEdit2, "");
    d.Calculate();
    EXPECT_EQ(d.Form->LabeledEdit2->text(), u"1");
    EXPECT_EQ(d.Figures(), (QStringList{"223 000 000", "2 230 000", "223000000", "2230000"}));
    EXPECT_TRUE(d.PrintButtonsShown());
}

// Figures must not outlive the entries they were worked out from, so changing an input of the
// calculation clears them and hides the print buttons. The notary's details and the issue date do
// not enter the calculation and leave them alone. An edit counts even when the value stays the
// same: the tariff "1" becoming "1," clears too.
TEST(Form1, WhatClearsTheFiguresAndWhatKeepsThem) {
    const auto noSetup = [](TFormDriver&) {};
    // The two start date rows differ in the term before the step. At one year the return to one
    // year changes nothing and the figures stay valid; at six months it changes the term, and with
    // it the premium.
    const struct {
        const char* Event;
        std::function<void(TFormDriver&)> Setup; // before the calculation
        std::function<void(TFormDriver&)> Act;
        bool Clears;
    } cases[] = {
        {"territory", noSetup, [](TFormDriver& d) { TFormDriver::Choose(d.Form->ComboBox1, 1); },
         true},
        {"term", noSetup, [](TFormDriver& d) { TFormDriver::Choose(d.Form->ComboBox3, 2); }, true},
        {"base amount", noSetup,
         [](TFormDriver& d) { TFormDriver::TypeAt(d.Form->LabeledEdit9, 6, "1"); }, true},
        {"tariff", noSetup,
         [](TFormDriver& d) { TFormDriver::TypeAt(d.Form->LabeledEdit2, 1, ","); }, true},
        {"language", noSetup, [](TFormDriver& d) { TFormDriver::Choose(d.Form->ComboBox2, 1); },
         true},
        {"notary name", noSetup,
         [](TFormDriver& d) { TFormDriver::TypeAt(d.Form->LabeledEdit4, 0, "Х"); }, false},
        {"requisites", noSetup,
         [](TFormDriver& d) { TFormDriver::TypeAt(d.Form->LabeledEdit5, 0, "Х"); }, false},
        {"issue date", noSetup,
         [](TFormDriver& d) { TFormDriver::StepDay(d.Form->DateTimePicker3, 1); }, false},
        {"start date, one year", noSetup,
         [](TFormDriver& d) { TFormDriver::StepDay(d.Form->DateTimePicker1, 1); }, false},
        // Otherwise a premium of the shorter term would print beside a one-year period.
        {"start date, six months",
         [](TFormDriver& d) { TFormDriver::Choose(d.Form->ComboBox3, 2); },
         [](TFormDriver& d) { TFormDriver::StepDay(d.Form->DateTimePicker1, 1); }, true},
    };
    for (const auto& c : cases) {
        TFormDriver d;
        d.FillNotary();
        TFormDriver::Choose(d.Form->ComboBox1, 0);
        c.Setup(d);
        d.Calculate();
        const QStringList worked = d.Figures();
        // Without figures to begin with, the rows that expect them to be kept would compare empty
        // with empty and pass for nothing.
        ASSERT_FALSE(worked[0].isEmpty()) << c.Event;
        c.Act(d);
        const QStringList expected = c.Clears ? QStringList{"", "", "", ""} : worked;
        EXPECT_EQ(d.Figures(), expected) << c.Event;
        // The print buttons have to come and go together with the figures; buttons left behind
        // would print a page without a sum.
        EXPECT_EQ(d.PrintButtonsShown(), !c.Clears) << c.Event;
    }
}

// The end date follows the term; a new start date or language sets the term back to one year.
TEST(Form1, TermStartDateAndLanguageKeepTheEndDateInStep) {
    // The end is the start plus the term's months, less one day, and a day that the target month
    // lacks falls back to its last one. 30.11.2020 plus three months becomes 28.02.2021, so the
    // end is 27.02.2021. Stepping back from 30.11.2020 at six months gives 29.11.2020 with a
    // one-year term, ending on 28.11.2021.
    const struct {
        const char* Name;
        QDate Start; // set before anything else
        int TermBefore;
        std::function<void(TFormDriver&)> Act;
        QDate ExpectedStart;
        QString ExpectedTerm;
        QDate ExpectedEnd;
    } cases[] = {
        {"three months from a month's last day", QDate(2020, 11, 30), 0,
         [](TFormDriver& d) { TFormDriver::Choose(d.Form->ComboBox3, 1); }, QDate(2020, 11, 30),
         "3 Ой", QDate(2021, 2, 27)},
        {"nine months", QDate(2020, 5, 28), 0,
         [](TFormDriver& d) { TFormDriver::Choose(d.Form->ComboBox3, 3); }, QDate(2020, 5, 28),
         "9 Ой", QDate(2021, 2, 27)},
        {"start a day back from six months", QDate(2020, 11, 30), 2,
         [](TFormDriver& d) { TFormDriver::StepDay(d.Form->DateTimePicker1, -1); },
         QDate(2020, 11, 29), "1 Йил", QDate(2021, 11, 28)},
        {"start a day on from six months", QDate(2020, 5, 28), 2,
         [](TFormDriver& d) { TFormDriver::StepDay(d.Form->DateTimePicker1, 1); },
         QDate(2020, 5, 29), "1 Йил", QDate(2021, 5, 28)},
        {"language from nine months", QDate(2020, 5, 28), 3,
         [](TFormDriver& d) { TFormDriver::Choose(d.Form->ComboBox2, 1); }, QDate(2020, 5, 28),
         "1 Год", QDate(2021, 5, 27)},
    };
    for (const auto& c : cases) {
        TFormDriver d;
        d.Form->DateTimePicker1->setDate(c.Start);
        // Follows the start date, because a new start date would set this term back to one year
        // before Act has run.
        TFormDriver::Choose(d.Form->ComboBox3, c.TermBefore);
        c.Act(d);
        EXPECT_EQ(d.Form->DateTimePicker1->date(), c.ExpectedStart) << c.Name;
        EXPECT_EQ(d.Form->ComboBox3->currentText(), c.ExpectedTerm) << c.Name;
        EXPECT_EQ(d.Form->DateTimePicker2->date(), c.ExpectedEnd) << c.Name;
    }
}

// Typed as written, a date lands in its picker and nowhere else: a new start date sets the term
// back to one year with the end date after it; a new issue date changes nothing else.
TEST(Form1, DatesTypedWithSeparatorsLandInTheirPickers) {
    // Dates are read day first whichever separator is typed, so "01/02/2027" is 1 February. In
    // "5-6-2020" the separator has to end a day or month of one digit and move on to the next
    // part.
    const struct {
        bool Start;
        QString Typed;
        QDate Expected;
    } cases[] = {
        {true, "20.03.2027", QDate(2027, 3, 20)},  {true, "01/02/2027", QDate(2027, 2, 1)},
        {true, "15-04-2026", QDate(2026, 4, 15)},  {false, "01.02.2027", QDate(2027, 2, 1)},
        {false, "20/03/2027", QDate(2027, 3, 20)}, {false, "5-6-2020", QDate(2020, 6, 5)},
    };
    for (const auto& c : cases) {
        TFormDriver d;
        TForm1& f = *d.Form;
        d.FillNotary();
        TFormDriver::Choose(f.ComboBox1, 0);
        // Six months instead of the opening year, so that the two kinds of date can be told apart:
        // a start date must bring the index back to 0, an issue date must leave it at 2.
        TFormDriver::Choose(f.ComboBox3, 2);
        d.Calculate();
        const QStringList figures = d.Figures();
        const QDate endBefore = f.DateTimePicker2->date();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        TDatePicker* picker = c.Start ? f.DateTimePicker1 : f.DateTimePicker3;
        // The picker keeps its text in an inner line edit, and that is the widget which takes
        // mouse clicks.
        QLineEdit* inner = picker->findChild<QLineEdit*>();
        ASSERT_NE(inner, nullptr);
        // Clicks four pixels from the left edge, where the day stands, so that typing begins with
        // the day and not in the middle of the date.
        QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(4, inner->height() / 2));
        QTest::keyClicks(QApplication::focusWidget(), c.Typed);
        const std::string name = c.Typed.toStdString();
        EXPECT_EQ(picker->date(), c.Expected) << name;
        EXPECT_TRUE(picker->hasFocus()) << name;
        // The tariff comes right after the issue date in the tab order, so characters that ran on
        // past the picker would show up here.
        EXPECT_EQ(f.LabeledEdit2->text(), u"1") << name;
        if (c.Start) {
            EXPECT_EQ(f.ComboBox3->currentIndex(), 0) << name;
            // The expected end is worked out from the typed start: 20.03.2027 gives 20.03.2028
            // less a day, 19.03.2028. The figures belonged to the six-month term and so must be
            // gone.
            EXPECT_EQ(f.DateTimePicker2->date(), c.Expected.addYears(1).addDays(-1)) << name;
            EXPECT_FALSE(d.PrintButtonsShown()) << name;
        } else {
            EXPECT_EQ(f.ComboBox3->currentIndex(), 2) << name;
            EXPECT_EQ(f.DateTimePicker2->date(), endBefore) << name;
            EXPECT_EQ(d.Figures(), figures) << name;
            EXPECT_TRUE(d.PrintButtonsShown()) << name;
        }
    }
}

// The switch fills the territory list anew in the other language and leaves nothing chosen. The
// next calculation must stop at that and say so in Russian, instead of going on with the earlier
// territory.
TEST(Form1, LanguageSwitchAfterACalculationAsksForTheTerritoryAgain) {
    TFormDriver d;
    d.FillNotary();
    TFormDriver::Choose(d.Form->ComboBox1, 0);
    d.Calculate();
    ASSERT_TRUE(d.PrintButtonsShown());
    TFormDriver::Choose(d.Form->ComboBox2, 1);
    EXPECT_EQ(d.Form->ComboBox1->currentIndex(), -1);
    d.Calculate();
    EXPECT_EQ(d.Desktop.Messages, QStringList{kMessageHeader + "\r\n- территория деятельности"});
    EXPECT_FALSE(d.PrintButtonsShown());
}

// Text that is present but cannot be read as a number goes to the error box, not into the list of
// missing entries. The wording stays English whatever the window's language. "1e4932" is well
// formed but too large, and so gets the overflow text.
TEST(Form1, NonNumericEntriesShowTheErrorBox) {
    const struct {
        bool Tariff;
        QString Text;
        QString Error;
    } cases[] = {
        {true, "abc", "'abc' is not a valid floating point value."},
        {true, "1,,5", "'1,,5' is not a valid floating point value."},
        {false, "12a", "'12a' is not a valid floating point value."},
        {false, "1e4932", "Floating point overflow."},
    };
    for (const auto& c : cases) {
        TFormDriver d;
        d.FillNotary();
        TFormDriver::Choose(d.Form->ComboBox1, 0);
        TFormDriver::Retype(c.Tariff ? static_cast<QLineEdit*>(d.Form->LabeledEdit2)
                                     : static_cast<QLineEdit*>(d.Form->LabeledEdit9),
                            c.Text);
        d.Calculate();
        EXPECT_EQ(d.Desktop.Errors, QStringList{c.Error});
        EXPECT_TRUE(d.Desktop.Messages.isEmpty());
        EXPECT_EQ(d.Figures(), (QStringList{"", "", "", ""}));
        EXPECT_FALSE(d.PrintButtonsShown());
        // The window stays usable.
        TFormDriver::Retype(d.Form->LabeledEdit2, "1");
        TFormDriver::Retype(d.Form->LabeledEdit9, "223000");
        d.Calculate();
        EXPECT_TRUE(d.PrintButtonsShown());
    }
}

TEST(Form1, LinksOpenTheirAddressesAndTheMenuCloses) {
    TFormDriver d;
    // The two captions that open nothing are clicked last. Had they opened something, an extra
    // address would stand at the end of the recorded list and the comparison would fail.
    QLabel* const labels[] = {d.Form->Label1,  d.Form->Label4, d.Form->Label9, d.Form->Label10,
                              d.Form->Label11, d.Form->Label2, d.Form->Label3};
    for (QLabel* link : labels) {
        QTest::mouseClick(link, Qt::LeftButton);
    }
    // Each link opens its own address; the telephone and e-mail captions open nothing.
    const QStringList expected{
        ToQString(installation::DeveloperAddress), ToQString(installation::WebSiteAddress),
        ToQString(installation::ChannelAddress), ToQString(installation::BotAddress),
        ToQString(installation::DialogueBotAddress)};
    EXPECT_EQ(d.Desktop.Addresses, expected);
    // The comparison above takes its expected values from the same constants as the window, so it
    // would accept any text put there. This checks the constants themselves.
    for (const QString& address : d.Desktop.Addresses) {
        EXPECT_TRUE(address.startsWith(u"https://")) << address.toStdString();
    }
    d.Form->N1->trigger();
    EXPECT_FALSE(d.Form->isVisible());
}

} // namespace
