// Times the register at the size of years of an office's policies: with 100 000 records, opening
// the register window, filtering it by a notary's name and exporting the rows found each against
// a bar of one second, and recording one more policy against 50 ms (what it adds to a print
// request). The register is an SQLite file in a scratch folder.
//
//   build/register_bench [rounds]

#include "median.h"
#include "platform/desktop.h"
#include "register_store/register_calls.h"
#include "register_store/register_store.h"
#include "window/register_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace std::chrono;

constexpr int kRecords = 100'000;

class TBenchDesktop : public TDesktop {
  public:
    explicit TBenchDesktop(QString csv) : csv_(std::move(csv)) {}
    year_month_day Today() override { return 2027y / March / 19; }
    TFormatSettings FormatSettings() override { return {u',', u' '}; }
    void ShowMessage(QWidget*, const QString& text) override { Fail(text); }
    bool Ask(QWidget*, const QString& text) override {
        Fail(text);
        return false;
    }
    void ShowError(QWidget*, const QString& text) override { Fail(text); }
    void OpenUrl(const QString&) override {}
    bool ExecPrintDialog(QPrintDialog&) override { return false; }
    bool ExecDialog(QDialog&) override { return false; }
    QString SaveFileName(QWidget*, const QString&) override { return csv_; }
    QString OpenFileName(QWidget*, const QString&) override { return {}; }

  private:
    static void Fail(const QString& text) {
        std::fprintf(stderr, "unexpected box: %s\n", qPrintable(text));
        std::exit(1);
    }
    QString csv_;
};

// 100 000 records of 500 notaries, written in one transaction.
void Fill(const QString& file) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(file);
    db.open();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "INSERT INTO policies (printed_at, operator, workstation, printer, language, base_amount, "
        "tariff, territory, term, start_date, end_date, issue_date, notary_name, "
        "notary_requisites, sum_display, premium_display, insurer_name, insurer_address) "
        "VALUES (?, 'operator', 'office-1', 'Kyocera', 0, '223000', '1', 0, 0, '2027-03-20', "
        "'2028-03-19', '2027-03-19', ?, ?, '223 000 000', '2 230 000', 'Namuna', 'Toshkent')"));
    for (int i = 0; i < kRecords; ++i) {
        q.addBindValue(QStringLiteral("2027-%1-%2T09:%3:00Z")
                           .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                           .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                           .arg(i % 60, 2, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("Нотариус №%1 Каримов, Х/Р 2020800%1").arg(i % 500));
        q.addBindValue(QStringLiteral("МФО 00%1, Тошкент ш., %2-уй").arg(i % 500).arg(i));
        q.exec();
    }
    db.commit();
    // As a register in use for years stands: its log folded into the file.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    q = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // QApplication took the desktop's C-library locale; the timings print with a point on every
    // desktop, as in the README.
    std::setlocale(LC_NUMERIC, "C");
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    TRegisterConnection connection;
    connection.Database = dir.filePath(QStringLiteral("register.sqlite"));
    { TRegisterStore created(connection); }
    Fill(connection.Database);

    TRegisterStore store(connection);
    TRegisterCalls calls(connection);
    TBenchDesktop desktop(dir.filePath(QStringLiteral("found.csv")));
    const double open = TimeMedian(
        rounds, [&] { TRegisterWindow window(nullptr, calls, desktop, TLanguage::Uzbek); });
    TRegisterWindow window(nullptr, calls, desktop, TLanguage::Uzbek);
    int round = 0;
    const double filter = TimeMedian(rounds, [&] {
        window.FilterText->setText(QStringLiteral("нотариус №%1 карим").arg(++round));
    });
    // Every notary of the register is a Karimov: the export writes all 100 000 rows.
    window.FilterText->setText(QStringLiteral("Каримов"));
    const std::size_t found = calls.Totals(window.Model().Query()).Count;
    const double exportFound = TimeMedian(rounds, [&] { window.ExportShown(); });
    TPolicyRecord record;
    record.PrintedAtUtc = "2027-12-31T09:00:00Z";
    record.NotaryName = u"Янги нотариус";
    const double add = TimeMedian(std::max(rounds, 11), [&] { store.Add(record); });

    std::printf("register of %d records, median of %d rounds\n", kRecords, rounds);
    std::printf("open the register window            %6.3f s  (bar 1.000) %s\n", open,
                open < 1 ? "ok" : "OVER");
    std::printf("filter it by a name                 %6.3f s  (bar 1.000) %s\n", filter,
                filter < 1 ? "ok" : "OVER");
    std::printf("export the %6zu rows found         %6.3f s  (bar 1.000) %s\n", found, exportFound,
                exportFound < 1 ? "ok" : "OVER");
    std::printf("record one policy                   %6.3f s  (bar 0.050) %s\n", add,
                add < 0.05 ? "ok" : "OVER");
    return open < 1 && filter < 1 && exportFound < 1 && add < 0.05 ? 0 : 1;
}
