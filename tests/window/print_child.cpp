// A program of its own that fills the window, calculates and prints page one once into the PDF
// file named on its command line, then closes: the test of a program killed mid-print kills it
// between the printer taking the page and the journal hearing so.
#include "platform/recording_desktop.h"
#include "window/form1.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "platform/labeled_edit.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc < 2) {
        return 2;
    }
    TRecordingDesktop desktop;
    desktop.PdfOutput = QString::fromLocal8Bit(argv[1]);
    TForm1 form(desktop);
    form.show();
    form.LabeledEdit4->SetText(QStringLiteral("Каримов А. Б., Х/Р 20208000, ИНН 123456789"));
    form.LabeledEdit5->SetText(QStringLiteral("МФО 00123, Тошкент ш."));
    form.ComboBox1->setCurrentIndex(0);
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    return 0;
}
