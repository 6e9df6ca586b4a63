// Draws the README's picture of the forms' usage report: a month of a small office's stock in a
// scratch register, the report window in Russian, saved as PNG:
//   build/make_forms_report_picture docs/forms-report.png
#include "form_stock/form_batch.h"
#include "picture_desktop.h"
#include "register_store/connection/register_calls.h"
#include "register_store/connection/register_store.h"
#include "register_store/stock/form_stock_calls.h"
#include "register_store/stock/form_stock_store.h"
#include "window/stock_report_window.h"

#include <QApplication>
#include <QTemporaryDir>

using namespace std::chrono;

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 2) {
        qCritical("usage: make_forms_report_picture OUTPUT.png");
        return 2;
    }
    QTemporaryDir dir;
    TRegisterConnection connection;
    connection.Database = dir.filePath(QStringLiteral("register.sqlite"));
    TRegisterStore store(connection, {QStringLiteral("operator"), QStringLiteral("office-1")});
    TFormStockStore stock(store);
    TFormBatch february =
        ReadBatch(u"АБ", u"0012301", u"0012400", 2027y / February / 1, u"17", u"Каримова Н.");
    TFormBatch march =
        ReadBatch(u"АБ", u"0012401", u"0012500", 2027y / March / 15, u"23", u"Каримова Н.");
    stock.Receive(february);
    stock.Receive(march);
    for (int value = 12301; value <= 12342; ++value) {
        stock.Claim(u"АБ", {value, 7},
                    value <= 12310 ? 2027y / February / 20 : 2027y / March / (value % 28 + 1));
    }
    stock.MarkSpoiled({u"АБ", {12325, 7}}, u"замялся в принтере", 2027y / March / 12);
    stock.WriteAct({u"АБ", {12325, 7}}, u"А-3", 2027y / March / 31);
    stock.MarkSpoiled({u"АБ", {12343, 7}}, u"порван при заправке", 2027y / March / 20);
    stock.MarkLost({u"АБ", {12399, 7}}, 2027y / March / 30);
    TPictureDesktop desktop(2027y / March / 31);
    // The window reads the stock as the program does, through the register's calls.
    TRegisterCalls calls(connection);
    TFormStockCalls stockCalls(calls);
    TStockReportWindow window(nullptr, stockCalls, desktop, TLanguage::Russian, 2027y / March / 31);
    window.resize(1100, 520);
    window.show();
    return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
