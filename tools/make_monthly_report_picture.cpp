// Draws the README's picture of the month's figures: a year of a small office's policies in a
// scratch register, the report window in Russian, saved as PNG:
//   build/make_monthly_report_picture docs/monthly-report.png
#include "picture_desktop.h"
#include "platform/qt_conversions.h"
#include "register_store/connection/register_calls.h"
#include "register_store/connection/register_store.h"
#include "window/monthly_report_window.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

using namespace std::chrono;

namespace {

constexpr year_month_day kToday = 2027y / March / 20;

} // namespace

int main(int argc, char* argv[]) {
    qputenv("TZ", "Asia/Tashkent");
    QApplication application(argc, argv);
    if (argc != 2) {
        qCritical("usage: make_monthly_report_picture OUTPUT.png");
        return 2;
    }
    QTemporaryDir dir;
    TRegisterConnection connection;
    connection.Database = dir.filePath(QStringLiteral("register.sqlite"));
    {
        TRegisterStore store(connection, {QStringLiteral("operator"), QStringLiteral("office-1")});
        const sys_days first = 2026y / April / 1;
        // Fewer in summer, more at the year's end, as offices renew.
        for (int day = 0; day < 352; ++day) {
            const year_month_day date{first + days(day)};
            const int perDay = 1 + (static_cast<unsigned>(date.month()) % 12 + 2) / 4;
            for (int k = 0; k < perDay; ++k) {
                TPolicyRecord r;
                r.PrintedAtUtc = QDateTime(ToQDate(date), QTime(5 + k, 30), Qt::UTC)
                                     .toString(Qt::ISODate)
                                     .toStdString();
                r.Operator = u"dilnoza";
                r.Workstation = u"office-1";
                r.Printer = u"Kyocera";
                r.Territory = (day + k) % 3 == 0 ? TTerritory::District : TTerritory::City;
                r.TariffText = (day + k) % 4 == 0 ? u"1,5" : u"1";
                r.StartDate = date;
                r.EndDate = date;
                r.IssueDate = date;
                r.NotaryName = u"Нотариус " + ToU16(QString::number(day * 3 + k));
                const long long sum = r.Territory == TTerritory::City ? 223000000 : 111500000;
                const long long premium = sum * (r.TariffText == u"1" ? 100 : 150) / 10000;
                r.SumDisplay = ToU16(QLocale(QLocale::Russian).toString(sum));
                r.PremiumDisplay = ToU16(QLocale(QLocale::Russian).toString(premium));
                r.Status = (day * 7 + k) % 23 == 0 ? TRecordStatus::Spoiled : TRecordStatus::Issued;
                store.Add(r);
            }
        }
    }
    TRegisterCalls calls(connection);
    TPictureDesktop desktop(kToday);
    TMonthlyReportWindow window(nullptr, calls, desktop, TLanguage::Russian, kToday);
    window.resize(1000, 820);
    window.show();
    return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
