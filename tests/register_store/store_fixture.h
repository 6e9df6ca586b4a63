#pragma once

// The register against a real SQLite file and a real PostgreSQL server (make test starts one of
// its own when it runs as root; in CI these tests must run).
#include "form_stock/form_batch.h"
#include "register_store/connection/register_store.h"
#include "register_store/stock/form_stock_store.h"
#include "support/test_postgres.h"

#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>

// Skips the running test where there is no server to test against, and fails it in CI.
#define SKIP_WITHOUT_POSTGRES(available)                                                           \
    if (!(available)) {                                                                            \
        if (!qEnvironmentVariable("CI").isEmpty()) {                                               \
            FAIL() << "No PostgreSQL server to test against: make test starts one as root.";       \
        }                                                                                          \
        GTEST_SKIP() << "No PostgreSQL server: make test starts one when it runs as root.";        \
    }

// A connection of the test's own to the register's database, as another program would open it;
// closed and removed with the object.
class TDirectConnection {
  public:
    explicit TDirectConnection(const TRegisterConnection& c)
        : name_(QStringLiteral("direct-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(c.Driver, name_);
        db.setDatabaseName(c.Database);
        db.setHostName(c.Host);
        db.setPort(c.Port);
        db.setUserName(c.User);
        if (c.Driver == u"QSQLITE") {
            // Another program's write in the way is a failure here, not a wait.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        }
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    ~TDirectConnection() {
        {
            QSqlDatabase db = Db();
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    TDirectConnection(const TDirectConnection&) = delete;
    TDirectConnection& operator=(const TDirectConnection&) = delete;

    QSqlDatabase Db() const { return QSqlDatabase::database(name_, false); }

    // Runs a statement; the error, of type NoError when it ran.
    QSqlError Exec(const QString& sql) const {
        QSqlQuery q(Db());
        q.exec(sql);
        return q.lastError();
    }

    // The first column of the first row, or an invalid value.
    QVariant Value(const QString& sql) const {
        QSqlQuery q(Db());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

  private:
    QString name_;
};

// Drops what an earlier test left in the shared database.
inline void EmptyPostgres(const TRegisterConnection& c) {
    const TDirectConnection admin(c);
    for (const char* sql : {"DROP TABLE IF EXISTS form_claims_given_back, form_picture, "
                            "form_numbers, form_batches, policy_history, "
                            "notaries, policies, schema_version, schema_progress",
                            "DROP FUNCTION IF EXISTS policy_history_kept()",
                            "DROP FUNCTION IF EXISTS policy_history_written()",
                            "DROP FUNCTION IF EXISTS form_written_off_kept()"}) {
        const QSqlError error = admin.Exec(QString::fromLatin1(sql));
        EXPECT_EQ(error.type(), QSqlError::NoError) << error.text().toStdString();
    }
}

// The schema as the first version of the register made it, with two records in it, one of them
// already numbered and noted.
inline void MakeVersionOne(const TDirectConnection& db, bool postgres) {
    const QString id = postgres ? QStringLiteral("BIGSERIAL PRIMARY KEY")
                                : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    const QString columns = QStringLiteral(
        "printed_at, operator, workstation, printer, language, base_amount, tariff, territory, "
        "term, start_date, end_date, issue_date, notary_name, notary_requisites, sum_display, "
        "premium_display, insurer_name, insurer_address, form_series, form_number, status, "
        "spoiled_reason, note");
    const QStringList statements{
        QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE policies ("
                       "id %1, printed_at TEXT NOT NULL, operator TEXT NOT NULL, "
                       "workstation TEXT NOT NULL, printer TEXT NOT NULL, "
                       "language INTEGER NOT NULL, base_amount TEXT NOT NULL, "
                       "tariff TEXT NOT NULL, territory INTEGER NOT NULL, "
                       "term INTEGER NOT NULL, start_date TEXT NOT NULL, "
                       "end_date TEXT NOT NULL, issue_date TEXT NOT NULL, "
                       "notary_name TEXT NOT NULL, notary_requisites TEXT NOT NULL, "
                       "sum_display TEXT NOT NULL, premium_display TEXT NOT NULL, "
                       "insurer_name TEXT NOT NULL, insurer_address TEXT NOT NULL, "
                       "form_series TEXT NOT NULL DEFAULT '', form_number TEXT, "
                       "status INTEGER NOT NULL DEFAULT 0, "
                       "spoiled_reason TEXT NOT NULL DEFAULT '', "
                       "note TEXT NOT NULL DEFAULT '')")
            .arg(id),
        QStringLiteral("CREATE UNIQUE INDEX policies_form ON policies (form_series, form_number)"),
        QStringLiteral("CREATE INDEX policies_printed ON policies (printed_at, id)"),
        QStringLiteral("CREATE INDEX policies_notary ON policies (notary_name)"),
        QStringLiteral("INSERT INTO schema_version (version) VALUES (1)"),
        QStringLiteral("INSERT INTO policies (%1) VALUES ('2026-11-02T08:00:00Z', 'dilnoza', "
                       "'office-3', 'Kyocera', 0, '223000', '1', 0, 0, '2026-11-03', "
                       "'2027-11-02', '2026-11-02', 'Каримов', 'МФО 00123', '223 000 000', "
                       "'2 230 000', 'Insurer', 'Address', 'AB', '000777', 1, 'жевали', "
                       "'written before')")
            .arg(columns),
        QStringLiteral("INSERT INTO policies (%1) VALUES ('2026-11-05T09:30:00Z', 'erkin', "
                       "'office-4', 'HP', 1, '223000', '1', 1, 0, '2026-11-06', '2027-11-05', "
                       "'2026-11-05', 'Алиев', 'МФО 00456', '111 500 000', '1 115 000', "
                       "'Insurer', 'Address', '', NULL, 0, '', '')")
            .arg(columns),
    };
    for (const QString& sql : statements) {
        const QSqlError error = db.Exec(sql);
        ASSERT_EQ(error.type(), QSqlError::NoError)
            << sql.toStdString() << ": " << error.text().toStdString();
    }
}

// Runs pg_ctl on the test's cluster: "stop" or "start".
inline bool Server(const char* action) {
    QProcess pgCtl;
    pgCtl.start(QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 qEnvironmentVariable("NOTARY_TEST_PG_CTL") + u' ' + QString::fromLatin1(action)});
    return pgCtl.waitForFinished(60000) && pgCtl.exitCode() == 0;
}

// One register of each kind, fresh for each test.
class TBothRegisters : public testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (Sqlite()) {
            connection_.Database = dir_.filePath(QStringLiteral("register.sqlite"));
            return;
        }
        const auto postgres = PostgresConnection();
        SKIP_WITHOUT_POSTGRES(postgres);
        connection_ = *postgres;
        EmptyPostgres(connection_);
    }

    bool Sqlite() const { return std::string(GetParam()) == "SQLite"; }

    QTemporaryDir dir_;
    TRegisterConnection connection_;
};

// The register the settings name and its stock, as another workstation of the office sees them.
template <typename Call> auto WithStock(const Call& call) {
    TRegisterStore store(RegisterConnectionFromSettings());
    TFormStockStore stock(store);
    return call(stock);
}

// A batch of forms received there on 1 May 2020.
inline void ReceiveBatch(std::u16string_view series, std::u16string_view first,
                         std::u16string_view last) {
    using namespace std::chrono;
    WithStock([&](TFormStockStore& stock) {
        TFormBatch batch = ReadBatch(series, first, last, 2020y / May / 1, u"17", u"Каримова");
        stock.Receive(batch);
        return 0;
    });
}

// Every record of the register the settings name, newest first.
inline std::vector<TPolicyRecord> RegisteredRecords() {
    return TRegisterStore(RegisterConnectionFromSettings()).All();
}

inline TPolicyRecord Record(std::u16string name, std::string printed) {
    using namespace std::chrono;
    TPolicyRecord r;
    r.PrintedAtUtc = std::move(printed);
    r.Operator = u"operator";
    r.Workstation = u"office-1";
    r.Printer = u"Kyocera";
    r.Language = TLanguage::Russian;
    r.BaseAmountText = u"223000";
    r.TariffText = u"1,5";
    r.Territory = TTerritory::District;
    r.Term = TPolicyTerm::ThreeMonths;
    r.StartDate = 2027y / March / 20;
    r.EndDate = 2027y / June / 19;
    r.IssueDate = 2027y / March / 19;
    r.NotaryName = std::move(name);
    r.NotaryRequisites = u"МФО 00123; \"Банк\"\r\nТошкент";
    r.SumDisplay = u"111 500 000";
    r.PremiumDisplay = u"418 125";
    r.InsurerNameLine = u"\"Намуна Суғурта\" АЖ";
    r.InsurerAddressLine = u"Тошкент";
    return r;
}

// The record with one field as the operator writes it into its cell.
inline TPolicyRecord With(TPolicyRecord record, TRecordField field, std::u16string_view cell) {
    EXPECT_TRUE(SetFieldFromCell(record, field, cell));
    return record;
}

// `length` Cyrillic letters in no order a compressor finds, as a long text typed or pasted holds:
// PostgreSQL stores no more of such a text in an index entry than about 1 350 of them.
inline std::u16string LongCyrillic(std::size_t length, unsigned seed = 1) {
    std::u16string text;
    for (std::size_t i = 0; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += static_cast<char16_t>(u'\u0430' + (seed >> 16) % 32);
    }
    return text;
}
