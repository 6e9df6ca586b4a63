#pragma once

// The register against a real SQLite file and a real PostgreSQL server (make test starts one of
// its own when it runs as root; in CI these tests must run).
#include "register_store/register_store.h"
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
    for (const char* sql :
         {"DROP TABLE IF EXISTS form_picture, form_numbers, form_batches, policy_history, "
          "notaries, policies, schema_version",
          "DROP FUNCTION IF EXISTS policy_history_kept()",
          "DROP FUNCTION IF EXISTS policy_history_written()",
          "DROP FUNCTION IF EXISTS form_written_off_kept()"}) {
        const QSqlError error = admin.Exec(QString::fromLatin1(sql));
        EXPECT_EQ(error.type(), QSqlError::NoError) << error.text().toStdString();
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
