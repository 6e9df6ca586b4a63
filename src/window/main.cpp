#include "form1.h"
#include "platform/desktop.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    TQtDesktop desktop;
    TForm1 form(desktop);
    Form1 = &form;
    form.show();
    return application.exec();
}
