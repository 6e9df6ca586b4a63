#pragma once

// The register the benchmarks time: realistic records, a notary for every ten policies, printed
// over twelve years, written as the program writes them.

#include "platform/qt_conversions.h"
#include "register/register_view.h"
#include "register_store/connection/register_connection.h"
#include "renewals/renewal_due.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace bench {

using namespace std::chrono;

inline constexpr std::array<const char16_t*, 12> kSurnames{
    u"Каримов", u"Қодиров",  u"Абдуллаев", u"Ғуломов", u"Юсупов",  u"Ҳакимов",
    u"Расулов", u"Тошматов", u"Эргашев",   u"Ўринов",  u"Назаров", u"Исмоилова"};
inline constexpr std::array<const char16_t*, 8> kGivenNames{
    u"Алишер", u"Ўткир", u"Нигора", u"Дилноза", u"Бобур", u"Шерзод", u"Гулнора", u"Азиз"};

// A connection of the bench's own to the register's database, closed with the object.
class TDirect {
  public:
    explicit TDirect(const TRegisterConnection& c) {
        QSqlDatabase db = QSqlDatabase::addDatabase(c.Driver, kName);
        db.setDatabaseName(c.Database);
        db.setHostName(c.Host);
        db.setPort(c.Port);
        db.setUserName(c.User);
        if (!db.open()) {
            std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
            std::exit(1);
        }
    }
    ~TDirect() {
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    TDirect(const TDirect&) = delete;
    TDirect& operator=(const TDirect&) = delete;
    QSqlDatabase Db() const { return QSqlDatabase::database(kName, false); }

  private:
    static inline const QString kName = QStringLiteral("bench");
};

// What an earlier round left in the tests' database.
inline void EmptyPostgres(const TRegisterConnection& c) {
    const TDirect admin(c);
    QSqlQuery(admin.Db())
        .exec(QStringLiteral("DROP TABLE IF EXISTS form_claims_given_back, form_picture, "
                             "form_numbers, form_batches, "
                             "policy_history, notaries, policies, "
                             "schema_version, schema_progress"));
    QSqlQuery(admin.Db()).exec(QStringLiteral("DROP FUNCTION IF EXISTS policy_history_kept()"));
    QSqlQuery(admin.Db()).exec(QStringLiteral("DROP FUNCTION IF EXISTS policy_history_written()"));
    QSqlQuery(admin.Db()).exec(QStringLiteral("DROP FUNCTION IF EXISTS form_written_off_kept()"));
}

// A register of `count` records, one notary for every ten, printed over twelve years, written in
// one transaction through one prepared statement, with the notaries' table the records give.
inline void Fill(const TRegisterConnection& connection, int count) {
    const TDirect direct(connection);
    QSqlDatabase db = direct.Db();
    if (connection.Driver != u"QPSQL") {
        // The fill's indexes held in memory while it writes, not spilled into the log page by
        // page: the fill's own speed, which the figures do not include.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size=-2000000"));
    }
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "INSERT INTO policies (printed_at, operator, workstation, printer, language, base_amount, "
        "tariff, territory, term, start_date, end_date, issue_date, notary_name, "
        "notary_requisites, sum_display, premium_display, insurer_name, insurer_address, "
        "form_series, form_number, status, search_text, sum_tiyin, premium_tiyin, notary_key) "
        "VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Namuna Sugurta', 'Toshkent', "
        "'AB', ?, ?, ?, ?, ?, ?)"));
    const int notaries = std::max(1, count / 10);
    std::map<int, std::pair<QString, QString>> latest;
    const sys_days first = 2015y / January / 1;
    for (int i = 0; i < count; ++i) {
        // Spread over twelve years in the order printed, a few seconds apart.
        const sys_seconds printed = sys_seconds(first.time_since_epoch()) +
                                    seconds(static_cast<long long>(i) * 378'432'000 / count);
        const year_month_day day{floor<days>(printed)};
        const int notary = static_cast<int>((static_cast<long long>(i) * 7919) % notaries);
        TPolicyRecord r;
        r.PrintedAtUtc = QDateTime::fromSecsSinceEpoch(printed.time_since_epoch().count(), Qt::UTC)
                             .toString(Qt::ISODate)
                             .toStdString();
        r.NotaryName = std::u16string(kSurnames[static_cast<std::size_t>(notary) % 12]) + u" " +
                       kGivenNames[static_cast<std::size_t>(notary / 12) % 8] + u", Х/Р 2020" +
                       ToU16(QString::number(notary).rightJustified(6, u'0'));
        r.NotaryRequisites = u"МФО 00" + ToU16(QString::number(notary % 900)) + u", Тошкент ш., " +
                             ToU16(QString::number(notary % 300)) + u"-уй";
        const long long base = 223000 + (i % 17) * 1000;
        const long long sum = base * 1000;
        const long long premium = sum * (100 + i % 50) / 10000;
        r.SumDisplay = ToU16(QLocale(QLocale::Russian).toString(sum));
        r.PremiumDisplay = ToU16(QLocale(QLocale::Russian).toString(premium));
        q.addBindValue(QString::fromStdString(r.PrintedAtUtc));
        q.addBindValue(QStringLiteral("operator-%1").arg(i % 40));
        q.addBindValue(QStringLiteral("office-%1").arg(i % 25));
        q.addBindValue(QStringLiteral("Kyocera %1").arg(i % 30));
        q.addBindValue(QString::number(base));
        q.addBindValue(QStringLiteral("1,%1").arg(i % 50));
        q.addBindValue(i % 2);
        q.addBindValue(i % 4);
        q.addBindValue(QString::fromStdString(IsoDate(day)));
        q.addBindValue(QString::fromStdString(IsoDate(year_month_day{sys_days(day) + days(364)})));
        q.addBindValue(QString::fromStdString(IsoDate(day)));
        q.addBindValue(ToQString(r.NotaryName));
        q.addBindValue(ToQString(r.NotaryRequisites));
        q.addBindValue(ToQString(r.SumDisplay));
        q.addBindValue(ToQString(r.PremiumDisplay));
        q.addBindValue(QString::number(i).rightJustified(7, u'0'));
        q.addBindValue(i % 50 == 0 ? 1 : 0);
        q.addBindValue(ToQString(SearchText(r)));
        q.addBindValue(static_cast<qlonglong>(*FigureTiyin(r.SumDisplay)));
        q.addBindValue(static_cast<qlonglong>(*FigureTiyin(r.PremiumDisplay)));
        q.addBindValue(ToQString(NotaryKey(r.NotaryName, r.NotaryRequisites)));
        if (!q.exec()) {
            std::fprintf(stderr, "fill: %s\n", qPrintable(q.lastError().text()));
            std::exit(1);
        }
        latest[notary] = {ToQString(r.NotaryName), ToQString(r.NotaryRequisites)};
        latest[notary].second += QStringLiteral("\n") + QString::fromStdString(r.PrintedAtUtc) +
                                 u'\n' + QString::number(i + 1);
    }
    QSqlQuery n(db);
    n.prepare(QStringLiteral("INSERT INTO notaries (name, name_folded, requisites, "
                             "latest_printed_at, latest_id) VALUES (?, ?, ?, ?, ?)"));
    for (const auto& [notary, nameAnd] : latest) {
        const QStringList parts = nameAnd.second.split(u'\n');
        n.addBindValue(nameAnd.first);
        n.addBindValue(ToQString(FoldCase(nameAnd.first.toStdU16String())));
        n.addBindValue(parts[0]);
        n.addBindValue(parts[1]);
        n.addBindValue(parts[2].toLongLong());
        n.exec();
    }
    db.commit();
    // As a register in use for years stands: SQLite's log folded into the file, PostgreSQL's
    // tables vacuumed and analysed as its autovacuum leaves them, and what that wrote put on
    // disk, so that the timings that follow do not share the machine with its writing.
    if (connection.Driver == u"QPSQL") {
        QSqlQuery(db).exec(QStringLiteral("VACUUM ANALYZE policies, policy_history, notaries"));
        QSqlQuery(db).exec(QStringLiteral("CHECKPOINT"));
    } else {
        QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
}

} // namespace bench
