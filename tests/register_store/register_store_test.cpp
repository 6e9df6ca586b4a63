// The register against a real SQLite file and a real PostgreSQL server (make test starts one of
// its own when it runs as root; in CI these tests must run).
#include "platform/qt_conversions.h"
#include "register_store/register_store.h"
#include "support/scratch_directory.h"
#include "texts/messages.h"
#include "window/form_driver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono;

// An unset host and an empty one both mean there is no server, and the callers then decide between
// skipping and failing. The port goes through qEnvironmentVariableIntValue, which gives 0 when the
// variable is unset or not a number. No password is filled in.
std::optional<TRegisterConnection> PostgresConnection() {
    if (qEnvironmentVariable("NOTARY_TEST_PG_HOST").isEmpty()) {
        return std::nullopt;
    }
    TRegisterConnection c;
    c.Driver = QStringLiteral("QPSQL");
    c.Host = qEnvironmentVariable("NOTARY_TEST_PG_HOST");
    c.Port = qEnvironmentVariableIntValue("NOTARY_TEST_PG_PORT");
    c.Database = qEnvironmentVariable("NOTARY_TEST_PG_DATABASE");
    c.User = qEnvironmentVariable("NOTARY_TEST_PG_USER");
    c.SslMode = QStringLiteral("disable");
    return c;
}

// Drops what an earlier test left in the shared database.
void EmptyPostgres(const TRegisterConnection& c) {
    {
        // The handle lives in a block of its own because Qt wants every QSqlDatabase and QSqlQuery
        // on a connection gone before removeDatabase is called. The name "admin" keeps this
        // connection apart from Qt's default one, and removing it lets the next test add it again.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        db.setHostName(c.Host);
        db.setPort(c.Port);
        db.setDatabaseName(c.Database);
        db.setUserName(c.User);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        // IF EXISTS lets the first test on an empty database through. The query is a temporary, so
        // it is gone before the connection closes.
        QSqlQuery(db).exec(QStringLiteral("DROP TABLE IF EXISTS policies, schema_version"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
}

// One register of each kind, fresh for each test.
class RegisterStore : public testing::TestWithParam<const char*> {
  protected:
    // SQLite needs only a path: the driver stays at the default of TRegisterConnection, and dir_
    // belongs to one test, so the file is new each time. The PostgreSQL database is shared by the
    // tests, so it has to be emptied here instead.
    void SetUp() override {
        if (std::string(GetParam()) == "SQLite") {
            connection_.Database = dir_.filePath(QStringLiteral("register.sqlite"));
            return;
        }
        const auto postgres = PostgresConnection();
        if (!postgres) {
            // On a developer's machine a test without a server is skipped. With CI set to anything
            // but an empty text it fails, so that a build cannot pass with the PostgreSQL half
            // never run.
            if (!qEnvironmentVariable("CI").isEmpty()) {
                FAIL() << "No PostgreSQL server to test against: make test starts one as root.";
            }
            GTEST_SKIP() << "No PostgreSQL server: make test starts one when it runs as root.";
        }
        connection_ = *postgres;
        EmptyPostgres(connection_);
    }

    QTemporaryDir dir_;
    TRegisterConnection connection_;
};

// Fills what a print would fill and leaves Id, form series and number, status, spoiled reason and
// note at their defaults. The values agree with each other: 418 125 is a quarter of 1,5 % of 111
// 500 000, and 20 March to 19 June is three months with both days counted.
TPolicyRecord Record(std::u16string name, std::string printed) {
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
    // Quotes, a semicolon, a line break and Cyrillic in one value: whatever the store escapes,
    // cuts or converts on the way shows up when the field is compared.
    r.NotaryRequisites = u"МФО 00123; \"Банк\"\r\nТошкент";
    r.SumDisplay = u"111 500 000";
    r.PremiumDisplay = u"418 125";
    r.InsurerNameLine = u"\"Намуна Суғурта\" АЖ";
    r.InsurerAddressLine = u"Тошкент";
    return r;
}

// Uses EXPECT throughout, so one run names every field that differs instead of stopping at the
// first. A field added to TPolicyRecord has to be added here too, or its loss goes unnoticed.
void ExpectSame(const TPolicyRecord& a, const TPolicyRecord& b) {
    EXPECT_EQ(a.Id, b.Id);
    EXPECT_EQ(a.PrintedAtUtc, b.PrintedAtUtc);
    EXPECT_EQ(a.Operator, b.Operator);
    EXPECT_EQ(a.Workstation, b.Workstation);
    EXPECT_EQ(a.Printer, b.Printer);
    EXPECT_EQ(a.Language, b.Language);
    EXPECT_EQ(a.BaseAmountText, b.BaseAmountText);
    EXPECT_EQ(a.TariffText, b.TariffText);
    EXPECT_EQ(a.Territory, b.Territory);
    EXPECT_EQ(a.Term, b.Term);
    EXPECT_EQ(a.StartDate, b.StartDate);
    EXPECT_EQ(a.EndDate, b.EndDate);
    EXPECT_EQ(a.IssueDate, b.IssueDate);
    EXPECT_EQ(a.NotaryName, b.NotaryName);
    EXPECT_EQ(a.NotaryRequisites, b.NotaryRequisites);
    EXPECT_EQ(a.SumDisplay, b.SumDisplay);
    EXPECT_EQ(a.PremiumDisplay, b.PremiumDisplay);
    EXPECT_EQ(a.InsurerNameLine, b.InsurerNameLine);
    EXPECT_EQ(a.InsurerAddressLine, b.InsurerAddressLine);
    EXPECT_EQ(a.FormSeries, b.FormSeries);
    EXPECT_EQ(a.FormNumber, b.FormNumber);
    EXPECT_EQ(a.Status, b.Status);
    EXPECT_EQ(a.SpoiledReason, b.SpoiledReason);
    EXPECT_EQ(a.Note, b.Note);
}

// Hostile names are stored as typed; the newest comes first, and so does its notary.
TEST_P(RegisterStore, KeepsEveryFieldAsTypedNewestFirst) {
    TRegisterStore store(connection_);
    TPolicyRecord first = Record(u"O'Brien'); DROP TABLE policies;--", "2027-03-19T09:00:00Z");
    TPolicyRecord second = Record(u"Қодиров Ўткир", "2027-03-19T10:00:00Z");
    TPolicyRecord third = Record(u"O'Brien'); DROP TABLE policies;--", "2027-03-20T08:00:00Z");
    // Differs from the first record of the same notary, so that LatestOf below shows which of the
    // two it picked.
    third.NotaryRequisites = u"new requisites";
    // Add takes the record by reference and writes the new id into it. The loop goes through
    // pointers so that the originals get their ids, which ExpectSame compares later.
    for (TPolicyRecord* r : {&first, &second, &third}) {
        store.Add(*r);
        EXPECT_GT(r->Id, 0);
    }
    const std::vector<TPolicyRecord> all = store.All();
    ASSERT_EQ(all.size(), 3u);
    ExpectSame(all[0], third);
    ExpectSame(all[1], second);
    ExpectSame(all[2], first);
    // Three records but two names: a notary with several records is listed once, placed by the
    // newest of them.
    EXPECT_EQ(store.NotaryNames(), (std::vector<std::u16string>{
                                       u"O'Brien'); DROP TABLE policies;--", u"Қодиров Ўткир"}));
    const auto latest = store.LatestOf(u"O'Brien'); DROP TABLE policies;--");
    ASSERT_TRUE(latest.has_value());
    EXPECT_EQ(latest->NotaryRequisites, u"new requisites");
    EXPECT_FALSE(store.LatestOf(u"nobody").has_value());
}

// Follows one number through two records: AB 0001 goes to the first, is refused to the second, and
// the second then takes 0001 in series AC, since only series and number together must be unique.
// The refused update must leave the store usable, as the same object carries on.
TEST_P(RegisterStore, AFormNumberIsUsedOnceInItsSeries) {
    TRegisterStore store(connection_);
    TPolicyRecord a = Record(u"A", "2027-03-19T09:00:00Z");
    TPolicyRecord b = Record(u"B", "2027-03-19T10:00:00Z");
    store.Add(a);
    store.Add(b);
    store.UpdateForm(a.Id, u"AB", u"0001", TRecordStatus::Issued, u"", u"first");
    try {
        store.UpdateForm(b.Id, u"AB", u"0001", TRecordStatus::Issued, u"", u"");
        ADD_FAILURE() << "a second record took form AB 0001";
    } catch (const TFormNumberTaken& e) {
        // The message has to name the series and the number, so that the operator can tell which
        // form is meant.
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  ToQString(Messages().FormNumberTaken)
                      .arg(QStringLiteral("AB"), QStringLiteral("0001")));
    }
    store.UpdateForm(b.Id, u"AC", u"0001", TRecordStatus::Spoiled, u"jammed", u"");
    // No number yet is no number: any records may be without one.
    store.UpdateForm(a.Id, u"AB", u"", TRecordStatus::Issued, u"", u"");
    TPolicyRecord c = Record(u"C", "2027-03-19T11:00:00Z");
    store.Add(c);
    // Newest first puts C (11:00) at 0, B (10:00) at 1 and A (09:00) at 2.
    const auto all = store.All();
    EXPECT_EQ(all[1].FormSeries, u"AC");
    EXPECT_EQ(all[1].Status, TRecordStatus::Spoiled);
    EXPECT_EQ(all[1].SpoiledReason, u"jammed");
    EXPECT_EQ(all[2].FormNumber, u"");
}

// Two operators at once: both get all their records, and of two taking the same form number
// at the same moment exactly one has it.
TEST_P(RegisterStore, TwoOperatorsAtOnce) {
    { TRegisterStore created(connection_); }
    constexpr int kEach = 25;
    // Counted from both threads, hence atomic. The exception is caught inside the thread because
    // one leaving a std::thread's function ends the whole program.
    std::atomic<int> failures = 0;
    const auto operatorAt = [&](std::u16string name) {
        try {
            // Each thread opens its own store, as two workstations would, so the writes meet in
            // the database and not in a shared object.
            TRegisterStore store(connection_);
            for (int i = 0; i < kEach; ++i) {
                TPolicyRecord r = Record(name, "2027-03-19T09:00:00Z");
                store.Add(r);
            }
        } catch (const std::exception&) {
            ++failures;
        }
    };
    std::thread first(operatorAt, u"first");
    std::thread second(operatorAt, u"second");
    first.join();
    second.join();
    EXPECT_EQ(failures, 0);
    TRegisterStore store(connection_);
    const auto all = store.All();
    // Has to stop the test when it fails: the ids of the first two records are used next. With 25
    // records from each thread, 50 are expected.
    ASSERT_EQ(all.size(), 2u * kEach);

    std::atomic<int> took = 0, refused = 0;
    const auto take = [&](std::int64_t id) {
        // Both threads want AA 777 for different records. Only TFormNumberTaken counts as a
        // refusal, so one taken and one refused means the loser was told the true reason, not that
        // the database was busy.
        TRegisterStore own(connection_);
        try {
            own.UpdateForm(id, u"AA", u"777", TRecordStatus::Issued, u"", u"");
            ++took;
        } catch (const TFormNumberTaken&) {
            ++refused;
        }
    };
    std::thread one(take, all[0].Id);
    std::thread other(take, all[1].Id);
    one.join();
    other.join();
    EXPECT_EQ(took, 1);
    EXPECT_EQ(refused, 1);
}

// The inner block closes the first store before the second opens, so the second finds a finished
// register and must neither make it anew nor lose the record.
TEST_P(RegisterStore, OpeningAgainKeepsTheSchemaAndTheRecords) {
    {
        TRegisterStore store(connection_);
        TPolicyRecord r = Record(u"A", "2027-03-19T09:00:00Z");
        store.Add(r);
    }
    TRegisterStore again(connection_);
    EXPECT_EQ(again.All().size(), 1u);
    // Looks at the file past the store: schema_version must hold exactly one row, so opening twice
    // may not add a second.
    if (connection_.Driver == u"QSQLITE") {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(connection_.Database);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT version FROM schema_version")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), TRegisterStore::kSchemaVersion);
        EXPECT_FALSE(q.next());
        // Lets go of the statement before the database is closed. The handle itself ends with the
        // block, ahead of removeDatabase. In the PostgreSQL run no "peek" was added, and removing
        // an unknown name does nothing.
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
}

// These texts are what SetUp compares with GetParam(): anything but "SQLite" is taken for
// PostgreSQL.
INSTANTIATE_TEST_SUITE_P(, RegisterStore, testing::Values("SQLite", "PostgreSQL"));

// A file that is not a database is named with the reason, and left exactly as it was.
TEST(RegisterStoreSqlite, ACorruptFileIsReportedAndLeftAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("register.sqlite"));
    // A fixed pattern, the same on each run: the bytes go 11, 48, 85 and so on, which is not the
    // header a SQLite file begins with. SQLite therefore refuses it as "not a database".
    QByteArray garbage(8192, '\0');
    for (int i = 0; i < garbage.size(); ++i) {
        garbage[i] = static_cast<char>((i * 37 + 11) % 251);
    }
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    TRegisterConnection connection;
    connection.Database = path;
    try {
        TRegisterStore store(connection);
        ADD_FAILURE() << "a corrupt file opened";
    } catch (const TRegisterError& e) {
        const QString message = QString::fromUtf8(e.what());
        // Compared up to the first full stop only, which comes no later than the one in
        // "register.sqlite". The reason is looked for separately below.
        EXPECT_TRUE(message.startsWith(
            ToQString(Messages().RegisterUnavailable).arg(path, QString()).section(u'.', 0, 0)))
            << e.what();
        EXPECT_TRUE(message.contains(u"not a database")) << e.what();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
    // Nothing may be left beside the file either, such as a journal or a copy.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"register.sqlite"});
}

// The tables are not emptied here, as the login is expected to fail before any of them is reached.
TEST(RegisterStorePostgres, WrongCredentialsAreNamed) {
    auto connection = PostgresConnection();
    if (!connection) {
        if (!qEnvironmentVariable("CI").isEmpty()) {
            FAIL() << "No PostgreSQL server to test against: make test starts one as root.";
        }
        GTEST_SKIP() << "No PostgreSQL server: make test starts one when it runs as root.";
    }
    connection->User = QStringLiteral("nobody_here");
    try {
        TRegisterStore store(*connection);
        ADD_FAILURE() << "an unknown user got in";
    } catch (const TRegisterError& e) {
        // The register is named as user@host:port/database, for example nobody_here@db:5432/test,
        // so the message shows which user was refused and where.
        const QString name = QStringLiteral("nobody_here@%1:%2/%3")
                                 .arg(connection->Host)
                                 .arg(connection->Port)
                                 .arg(connection->Database);
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            ToQString(Messages().RegisterUnavailable).arg(name, QString()).section(u'.', 0, 0)))
            << e.what();
    }
}

// Runs pg_ctl on the test's cluster: "stop" or "start".
bool Server(const char* action) {
    // The variable holds a whole command line, so bash splits it and the action is added as the
    // last word. A command that cannot start, takes over a minute or ends with a code other than 0
    // gives false.
    QProcess pgCtl;
    pgCtl.start(QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 qEnvironmentVariable("NOTARY_TEST_PG_CTL") + u' ' + QString::fromLatin1(action)});
    return pgCtl.waitForFinished(60000) && pgCtl.exitCode() == 0;
}

// The window records into the shared server; the server goes away between two prints and comes
// back: the print in between is said not to be in the register, the next is recorded again.
TEST(RegisterStorePostgres, AServerGoneBetweenTwoPrintsIsSaidAndComesBack) {
    const auto connection = PostgresConnection();
    // Needs more than a server to connect to: without the command that stops and starts it, the
    // test cannot run.
    if (!connection || qEnvironmentVariable("NOTARY_TEST_PG_CTL").isEmpty()) {
        if (!qEnvironmentVariable("CI").isEmpty()) {
            FAIL() << "No PostgreSQL server to test against: make test starts one as root.";
        }
        GTEST_SKIP() << "No PostgreSQL server: make test starts one when it runs as root.";
    }
    EmptyPostgres(*connection);
    {
        // The window finds its register through these settings, so they are written before
        // TFormDriver is made. The block ends first because QSettings writes out what is pending
        // when it is destroyed.
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                           QStringLiteral("notary-polis"), QStringLiteral("register"));
        settings.setValue(QStringLiteral("Driver"), QStringLiteral("QPSQL"));
        settings.setValue(QStringLiteral("Host"), connection->Host);
        settings.setValue(QStringLiteral("Port"), connection->Port);
        settings.setValue(QStringLiteral("Database"), connection->Database);
        settings.setValue(QStringLiteral("User"), connection->User);
        settings.setValue(QStringLiteral("SslMode"), QStringLiteral("disable"));
    }
    TScratchDirectory current;
    QTemporaryDir output;
    TFormDriver d;
    EXPECT_TRUE(d.Desktop.Errors.isEmpty()) << d.Desktop.Errors.join(' ').toStdString();
    d.Desktop.PdfOutput = output.filePath(QStringLiteral("printed.pdf"));
    d.FillNotary();
    TFormDriver::Choose(d.Form->ComboBox1, 0);
    d.Calculate();
    QTest::mouseClick(d.Form->Button1, Qt::LeftButton);
    EXPECT_TRUE(d.Desktop.Errors.isEmpty()) << d.Desktop.Errors.join(' ').toStdString();

    ASSERT_TRUE(Server("stop"));
    QTest::mouseClick(d.Form->Button1, Qt::LeftButton);
    // Started again before anything is checked: an assertion failing first would leave the server
    // down for the tests that follow. The result is kept and checked once the errors have been
    // looked at.
    const bool restarted = Server("start");
    ASSERT_EQ(d.Desktop.Errors.size(), 1);
    EXPECT_TRUE(d.Desktop.Errors[0].startsWith(ToQString(Messages().NotInRegister).arg(QString())))
        << d.Desktop.Errors[0].toStdString();
    EXPECT_TRUE(current.Files().isEmpty());
    ASSERT_TRUE(restarted);

    QTest::mouseClick(d.Form->Button1, Qt::LeftButton);
    // Still the one error from the print in between, so the third print raised none: the window
    // reached the server again without being restarted.
    EXPECT_EQ(d.Desktop.Errors.size(), 1) << d.Desktop.Errors.join(' ').toStdString();
    // The first and third prints. The one made while the server was down is not added afterwards.
    EXPECT_EQ(TRegisterStore(*connection).All().size(), 2u);
}

} // namespace
