// A register that lost records a workstation delivered (a server restored from an older dump)
// gets them back from that workstation's journal, each once, with its form and a history that says
// where it came from; and the journal keeps what it delivered only as long as the settings say.
#include "register/record_history.h"
#include "register_store/journal/register_delivery.h"
#include "register_store/journal/register_journal.h"
#include "register_store/store_fixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>

namespace {

using namespace std::chrono;

TPolicyRecord OnForm(std::u16string name, std::string printed, std::u16string number) {
    TPolicyRecord r = Record(std::move(name), std::move(printed));
    r.Uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    r.FormSeries = u"АБ";
    r.FormNumber = std::move(number);
    return r;
}

// A workstation of the office: its own journal, claiming its forms and delivering as it prints.
struct TWorkstation {
    QTemporaryDir Folder;
    TRegisterJournal Journal{Folder.filePath(QStringLiteral("journal.sqlite"))};

    void Print(const TRegisterConnection& connection, const TPolicyRecord& record) {
        {
            TRegisterStore store(connection);
            TFormStockStore(store).Claim(record.FormSeries, *ParseFormNumber(record.FormNumber),
                                         record.IssueDate, record.Uid);
        }
        TPrintingRecord printing(Journal);
        printing.Begin(record);
        printing.Printed();
    }
};

// What pg_dump and pg_restore say, run on the tests' cluster as the tables' owner.
bool RunTool(const QString& tool, const TRegisterConnection& c, QStringList arguments) {
    QProcess run;
    run.start(tool, QStringList{QStringLiteral("-h"), c.Host, QStringLiteral("-p"),
                                QString::number(c.Port), QStringLiteral("-U"), c.User,
                                QStringLiteral("-d"), c.Database} +
                        arguments);
    const bool ended = run.waitForFinished(60000);
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    return ended && run.exitCode() == 0;
}

// Two workstations print; the office's server is dumped; each prints two more; the server is
// restored from the dump, which lacks those four. At the next start each workstation finds its
// records gone and gives them again: every policy once, the four marked as come from a journal,
// their forms issued again in the restored stock. Looked at again, the register holds them all and
// nothing more is given.
TEST(RegisterRefillPostgres, AServerRestoredFromAnOlderDumpGetsEveryWorkstationsRecordsBackOnce) {
    const auto connection = PostgresConnection();
    SKIP_WITHOUT_POSTGRES(connection);
    EmptyPostgres(*connection);
    {
        TRegisterStore store(*connection);
        TFormBatch batch =
            ReadBatch(u"АБ", u"0000001", u"0000020", 2020y / May / 1, u"17", u"Каримова");
        TFormStockStore(store).Receive(batch);
    }
    std::map<std::string, bool> printedAfterTheDump;
    TWorkstation first, second;
    const auto deliverAll = [&connection](TWorkstation& w) {
        TRegisterDelivery delivery(w.Journal, *connection);
        delivery.Wake();
        ASSERT_TRUE(QTest::qWaitFor([&] { return delivery.Backlog().Count == 0; }, 20000))
            << delivery.Problem().toStdString();
    };
    int number = 1;
    const auto print = [&](TWorkstation& w, std::u16string name, bool afterTheDump) {
        const std::u16string digits = FormNumberText(number++, 7);
        const TPolicyRecord record = OnForm(std::move(name), "2027-03-19T09:00:00Z", digits);
        printedAfterTheDump[record.Uid] = afterTheDump;
        w.Print(*connection, record);
    };
    print(first, u"Каримов", false);
    print(second, u"Алиев", false);
    deliverAll(first);
    deliverAll(second);
    const QTemporaryDir dumps;
    const QString dump = dumps.filePath(QStringLiteral("register.dump"));
    ASSERT_TRUE(RunTool(QStringLiteral("pg_dump"), *connection,
                        {QStringLiteral("-Fc"), QStringLiteral("-f"), dump}));
    print(first, u"Усмонова", true);
    print(first, u"Раҳимов", true);
    print(second, u"Собирова", true);
    print(second, u"Жўраев", true);
    deliverAll(first);
    deliverAll(second);
    EmptyPostgres(*connection);
    ASSERT_TRUE(RunTool(QStringLiteral("pg_restore"), *connection, {dump}));
    ASSERT_EQ(TRegisterStore(*connection).All().size(), 2u);

    for (TWorkstation* w : {&first, &second}) {
        TRegisterDelivery delivery(w->Journal, *connection);
        std::optional<TRegisterDelivery::TRefill> refilled;
        delivery.OnRefilled = [&refilled](const TRegisterDelivery::TRefill& r) { refilled = r; };
        ASSERT_TRUE(QTest::qWaitFor([&] { return refilled.has_value(); }, 20000))
            << delivery.Problem().toStdString();
        EXPECT_EQ(refilled->Given, 2);
        ASSERT_TRUE(delivery.LastRefill());
        refilled.reset();
        delivery.CheckRegisterHolds();
        ASSERT_TRUE(QTest::qWaitFor([&] { return refilled.has_value(); }, 20000));
        EXPECT_EQ(refilled->Given, 0);
    }

    TRegisterStore store(*connection);
    const std::vector<TPolicyRecord> all = store.All();
    ASSERT_EQ(all.size(), 6u);
    std::map<std::string, int> seen;
    for (const TPolicyRecord& record : all) {
        ++seen[record.Uid];
        EXPECT_FALSE(record.FormNumber.empty()) << "its form kept";
        const std::vector<TRecordChange> history = store.History(record.Id);
        ASSERT_FALSE(history.empty());
        EXPECT_EQ(history.front().Field,
                  printedAfterTheDump.at(record.Uid) ? kRestoredFromJournalKey : kRecordedKey);
    }
    for (const auto& [uid, after] : printedAfterTheDump) {
        EXPECT_EQ(seen[uid], 1) << uid;
    }
    // The restored stock had the four forms printed after the dump in stock; they are issued again.
    const std::optional<TFormNumber> next = TFormStockStore(store).NextInStock(u"АБ");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Value, 7);
}

// A delivered record stays in the journal for the days the settings say, and leaves it after; it
// is offered again only to the register it went into, not to one the settings name later.
TEST(RegisterJournal, KeepsWhatItDeliveredForTheDaysTheSettingsSay) {
    const QString kRegister =
        QStringLiteral("/home/dilnoza/.local/share/notary-polis/register.sqlite");
    QSettings settings = RegisterSettings();
    const QVariant before = settings.value(QStringLiteral("JournalKeepDays"));
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.sqlite"));
    const TPolicyRecord kept = OnForm(u"Каримов", "2027-03-19T09:00:00Z", u"0000001");
    const TPolicyRecord old = OnForm(u"Алиев", "2027-03-19T09:01:00Z", u"0000002");
    {
        TRegisterJournal journal(path);
        for (const TPolicyRecord& record : {old, kept}) {
            TPrintingRecord printing(journal);
            printing.Begin(record);
            printing.Printed();
            journal.Delivered(journal.NextToDeliver()->Seq, kRegister);
        }
        EXPECT_FALSE(journal.NextToDeliver());
        EXPECT_EQ(journal.Backlog().Count, 0);
        ASSERT_EQ(journal.AllDelivered(kRegister).size(), 2u);
        EXPECT_EQ(journal.LatestDelivered(1, kRegister).front().Uid, kept.Uid);
        EXPECT_TRUE(journal.AllDelivered(QStringLiteral("notary@office:5432/notary")).empty());
        EXPECT_TRUE(journal.LatestDelivered(20, QStringLiteral("another.sqlite")).empty());
    }
    {
        // One delivered 63 days ago, as the journal would have noted it then.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("aged-journal"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE journal SET delivered_at = ? WHERE uid = ?"));
        q.addBindValue(QDateTime::currentDateTimeUtc().addDays(-63).toString(Qt::ISODate));
        q.addBindValue(QString::fromStdString(old.Uid));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("aged-journal"));
    settings.setValue(QStringLiteral("JournalKeepDays"), 90);
    EXPECT_EQ(TRegisterJournal(path).AllDelivered(kRegister).size(), 2u);
    settings.remove(QStringLiteral("JournalKeepDays"));
    {
        const std::vector<TPolicyRecord> left = TRegisterJournal(path).AllDelivered(kRegister);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].Uid, kept.Uid);
    }
    if (before.isValid()) {
        settings.setValue(QStringLiteral("JournalKeepDays"), before);
    }
}

} // namespace
