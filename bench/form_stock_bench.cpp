// Times the usage report of the forms for a year of an office: 200 000 forms received in twenty
// batches, 150 000 issued (a thousand of them spoiled after), a hundred lost. Opening the report
// window (reading the stock, building the report and showing it) against a bar of one second;
// receiving a batch of 10 000 forms is shown too. The register is an SQLite file in a scratch
// folder.
//
//   build/form_stock_bench [rounds]

#include "bench_desktop.h"
#include "form_stock/form_batch.h"
#include "median.h"
#include "platform/date_picker.h"
#include "platform/desktop.h"
#include "register_store/connection/register_store.h"
#include "register_store/stock/form_stock_calls.h"
#include "register_store/stock/form_stock_store.h"
#include "window/stock_report_window.h"

#include <QApplication>
#include <QDateEdit>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

using namespace std::chrono;

constexpr int kBatches = 20, kBatchForms = 10'000;

std::u16string Number(int value) {
    return FormNumberText(value, 7);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    TRegisterConnection connection;
    connection.Database = dir.filePath(QStringLiteral("register.sqlite"));
    TRegisterStore store(connection);
    TFormStockStore stock(store);

    // A batch every 18 days or so through the year.
    std::vector<double> receiving;
    for (int b = 0; b < kBatches; ++b) {
        const auto on = sys_days(2027y / January / 1) + days(b * 18);
        TFormBatch batch =
            ReadBatch(u"АБ", Number(b * kBatchForms + 1), Number((b + 1) * kBatchForms),
                      year_month_day(on), u"17", u"Каримова");
        receiving.push_back(TimeMedian(1, [&] { stock.Receive(batch); }));
    }
    std::sort(receiving.begin(), receiving.end());
    for (const char* sql :
         {"UPDATE form_numbers SET state = 'issued', issued_on = printf('2027-%02d-%02d', "
          "1 + (value - 1) * 12 / 200001, 1 + value % 28), issued_by = 'operator', "
          "issued_workstation = 'office-1' WHERE value <= 150000",
          "UPDATE form_numbers SET state = 'spoiled', spoiled_on = issued_on, spoiled_by = "
          "'operator', spoiled_reason = 'замялся' WHERE value % 150 = 0 AND value <= 150000",
          "UPDATE form_numbers SET state = 'lost', lost_on = '2027-12-01', lost_by = "
          "'supervisor' WHERE value > 199900"}) {
        QSqlQuery q(store.Database());
        if (!q.exec(QString::fromUtf8(sql))) {
            std::fprintf(stderr, "fill failed: %s\n", sql);
            return 1;
        }
    }

    TRegisterCalls calls(connection);
    TFormStockCalls stockCalls(calls);
    TBenchDesktop desktop(2027y / December / 31);
    // The window opens on the month; the year is chosen in it.
    const auto openForTheYear = [&](TStockReportWindow& window) {
        window.From->setDate(QDate(2027, 1, 1));
    };
    const double open = TimeMedian(rounds, [&] {
        TStockReportWindow window(nullptr, stockCalls, desktop, TLanguage::Uzbek,
                                  2027y / December / 31);
        openForTheYear(window);
    });
    TStockReportWindow window(nullptr, stockCalls, desktop, TLanguage::Uzbek,
                              2027y / December / 31);
    openForTheYear(window);
    const auto& balance = window.Report().Series.at(0);

    std::printf("forms of a year: %d received, median of %d rounds\n", kBatches * kBatchForms,
                rounds);
    std::printf("  issued %lld, spoiled %lld, lost %lld, in stock at the end %lld\n",
                static_cast<long long>(balance.Line(TStockLine::Issued).Quantity),
                static_cast<long long>(balance.Line(TStockLine::Spoiled).Quantity),
                static_cast<long long>(balance.Line(TStockLine::Lost).Quantity),
                static_cast<long long>(balance.Line(TStockLine::End).Quantity));
    std::printf("receive a batch of %d forms          %6.3f s\n", kBatchForms,
                receiving[receiving.size() / 2]);
    std::printf("open the usage report of the year   %6.3f s  (bar 1.000) %s\n", open,
                open < 1 ? "ok" : "OVER");
    return open < 1 ? 0 : 1;
}
