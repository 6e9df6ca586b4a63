// The register's records kept, found and opened again, against SQLite and PostgreSQL.
#include "platform/qt_conversions.h"
#include "register_store/store_fixture.h"
#include "support/qt_messages.h"
#include "support/scratch_directory.h"
#include "texts/language_texts.h"
#include "texts/messages.h"
#include "window/form_driver.h"
#include "window/register_window.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <thread>

namespace {

// The message of a register that cannot be opened, up to the reason the database gives.
QString UnavailableUpToTheReason(const TMessageTexts& texts, const QString& name) {
    // U+0001 holds the place of the reason, so section() can cut the filled text just before it.
    // The two-argument arg() fills both places in one pass, so a percent sign in the name is not
    // taken for a place marker.
    const QChar reason(1);
    return ToQString(texts.RegisterUnavailable).arg(name, reason).section(reason, 0, 0);
}

using namespace std::chrono;

// The suite's tests run once per database named in the instantiation below, and open the register
// through the fixture's connection_.
class RegisterStore : public TBothRegisters {};

// Compares field by field with EXPECT, so one difference does not hide the rest. A field missing
// from this list is not compared.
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
    EXPECT_EQ(a.Version, b.Version);
}

// Hostile names are stored as typed; the newest comes first, and so does its notary.
TEST_P(RegisterStore, KeepsEveryFieldAsTypedNewestFirst) {
    TRegisterStore store(connection_);
    // The first and third records share a name on purpose: NotaryNames must list it once, and
    // LatestOf has two records to choose between.
    TPolicyRecord first = Record(u"O'Brien'); DROP TABLE policies;--", "2027-03-19T09:00:00Z");
    TPolicyRecord second = Record(u"Қодиров Ўткир", "2027-03-19T10:00:00Z");
    TPolicyRecord third = Record(u"O'Brien'); DROP TABLE policies;--", "2027-03-20T08:00:00Z");
    third.NotaryRequisites = u"new requisites";
    // The loop goes over pointers because Add writes the new id into the record it is given, and
    // ExpectSame later compares those ids.
    for (TPolicyRecord* r : {&first, &second, &third}) {
        store.Add(*r);
        EXPECT_GT(r->Id, 0);
    }
    const std::vector<TPolicyRecord> all = store.All();
    ASSERT_EQ(all.size(), 3u);
    // The third record has the earliest hour but the latest day, so it leads: 20 March 08:00, then
    // 19 March 10:00, then 09:00.
    ExpectSame(all[0], third);
    ExpectSame(all[1], second);
    ExpectSame(all[2], first);
    EXPECT_EQ(store.NotaryNames(), (std::vector<std::u16string>{
                                       u"O'Brien'); DROP TABLE policies;--", u"Қодиров Ўткир"}));
    // Both O'Brien records match; the requisites must come from the one printed on 20 March, not
    // from the first. A name with no records gives an empty optional, not an exception.
    const auto latest = store.LatestOf(u"O'Brien'); DROP TABLE policies;--");
    ASSERT_TRUE(latest.has_value());
    EXPECT_EQ(latest->NotaryRequisites, u"new requisites");
    EXPECT_FALSE(store.LatestOf(u"nobody").has_value());
}

TEST_P(RegisterStore, AFormNumberIsUsedOnceInItsSeries) {
    TRegisterStore store(connection_);
    TPolicyRecord a = Record(u"A", "2027-03-19T09:00:00Z");
    TPolicyRecord b = Record(u"B", "2027-03-19T10:00:00Z");
    store.Add(a);
    store.Add(b);
    // Each Edit stores one named field and returns the record at its new version, so the result is
    // assigned back before the next edit starts from it.
    a = store.Edit(With(a, TRecordField::FormSeries, u"AB"), TRecordField::FormSeries);
    a = store.Edit(With(a, TRecordField::FormNumber, u"0001"), TRecordField::FormNumber);
    a = store.Edit(With(a, TRecordField::Note, u"first"), TRecordField::Note);
    b = store.Edit(With(b, TRecordField::FormSeries, u"AB"), TRecordField::FormSeries);
    try {
        // The result is not assigned: the edit must throw, and b stays at the state and version
        // its series edit left, from which the later edits go on.
        store.Edit(With(b, TRecordField::FormNumber, u"0001"), TRecordField::FormNumber);
        ADD_FAILURE() << "a second record took form AB 0001";
    } catch (const TFormNumberTaken& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  ToQString(Messages().FormNumberTaken)
                      .arg(QStringLiteral("AB"), QStringLiteral("0001")));
    }
    // The refused number left no trace: the record is as it was, at the version it was.
    EXPECT_EQ(store.History(b.Id).size(), 2u);
    // A number is taken only within its series, so AC 0001 can stand beside AB 0001.
    b = store.Edit(With(b, TRecordField::FormSeries, u"AC"), TRecordField::FormSeries);
    b = store.Edit(With(b, TRecordField::FormNumber, u"0001"), TRecordField::FormNumber);
    // The status is given as its text and read back below as TRecordStatus::Spoiled.
    b = store.Edit(With(b, TRecordField::Status, u"бузилган"), TRecordField::Status);
    b = store.Edit(With(b, TRecordField::SpoiledReason, u"jammed"), TRecordField::SpoiledReason);
    // No number yet is no number: any records may be without one.
    a = store.Edit(With(a, TRecordField::FormNumber, u""), TRecordField::FormNumber);
    TPolicyRecord c = Record(u"C", "2027-03-19T11:00:00Z");
    store.Add(c);
    // Newest first by printing time: c of 11:00 is at 0, b at 1 and a at 2.
    const auto all = store.All();
    EXPECT_EQ(all[1].FormSeries, u"AC");
    EXPECT_EQ(all[1].Status, TRecordStatus::Spoiled);
    EXPECT_EQ(all[1].SpoiledReason, u"jammed");
    // Recording gives version 1, and the five accepted edits of b (series AB, series AC, number,
    // status, reason) bring it to 6. The refused number counts for nothing.
    EXPECT_EQ(all[1].Version, 6);
    EXPECT_EQ(all[2].FormNumber, u"");
    EXPECT_EQ(all[2].Note, u"first");
}

// Two operators at once: both get all their records, and of two taking the same form number
// at the same moment exactly one has it.
TEST_P(RegisterStore, TwoOperatorsAtOnce) {
    { TRegisterStore created(connection_); }
    constexpr int kEach = 25;
    std::atomic<int> failures = 0;
    // Each thread opens a store of its own, because Qt lets a database connection be used only in
    // the thread that made it. Exceptions are counted here, since one leaving a thread's function
    // would end the whole program.
    const auto operatorAt = [&](std::u16string name) {
        try {
            TRegisterStore store(connection_);
            for (int i = 0; i < kEach; ++i) {
                TPolicyRecord r = Record(name, "2027-03-19T09:00:00Z");
                store.Add(r);
            }
        } catch (const std::exception&) {
            ++failures;
        }
    };
    std::thread firstOperator(operatorAt, u"first");
    std::thread secondOperator(operatorAt, u"second");
    firstOperator.join();
    secondOperator.join();
    EXPECT_EQ(failures, 0);
    TRegisterStore store(connection_);
    const auto all = store.All();
    // Two operators with 25 records each make 50. This is an ASSERT because the first two records
    // are indexed below.
    ASSERT_EQ(all.size(), 2u * kEach);

    std::atomic<int> took = 0, refused = 0;
    const auto take = [&](const TPolicyRecord& record) {
        TRegisterStore own(connection_);
        try {
            own.Edit(With(record, TRecordField::FormNumber, u"777"), TRecordField::FormNumber);
            ++took;
        } catch (const TFormNumberTaken&) {
            ++refused;
        }
    };
    // Both records get series AA before the threads start, so the race is over the number alone:
    // each thread then asks for AA 777.
    const TPolicyRecord one =
        store.Edit(With(all[0], TRecordField::FormSeries, u"AA"), TRecordField::FormSeries);
    const TPolicyRecord other =
        store.Edit(With(all[1], TRecordField::FormSeries, u"AA"), TRecordField::FormSeries);
    std::thread first(take, one);
    std::thread second(take, other);
    first.join();
    second.join();
    // Both counts matter: the loser must be told that the number is taken, not fail in some other
    // way or succeed as well.
    EXPECT_EQ(took, 1);
    EXPECT_EQ(refused, 1);
}

TEST_P(RegisterStore, OpeningAgainKeepsTheSchemaAndTheRecords) {
    {
        TRegisterStore store(connection_);
        TPolicyRecord r = Record(u"A", "2027-03-19T09:00:00Z");
        store.Add(r);
    }
    TRegisterStore again(connection_);
    EXPECT_EQ(again.All().size(), 1u);
    // The version is read over a separate connection, past the store. Exactly one row must be
    // there, so opening again may not add a second.
    const TDirectConnection peek(connection_);
    QSqlQuery q(peek.Db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT version FROM schema_version")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), TRegisterStore::kSchemaVersion);
    EXPECT_FALSE(q.next());
}

// Requisites and a note far longer than any index entry holds whole are kept as typed, found by
// what they hold, and sort by their first 200 characters, texts alike that far in the order they
// were recorded, a page at a time either way.
TEST_P(RegisterStore, LongTextsAreKeptFoundAndSortedByTheirBeginning) {
    TRegisterStore store(connection_);
    const std::u16string common = LongCyrillic(2400, 7);
    // The first two texts differ only in their last letter and are recorded with б before а.
    // Sorting by the whole text would swap them; sorting by the first 200 characters leaves them
    // in the order recorded.
    const std::u16string requisites[] = {common + u"б", common + u"а", LongCyrillic(2400, 8),
                                         u"МФО 00123"};
    std::vector<TPolicyRecord> added;
    for (const std::u16string& text : requisites) {
        TPolicyRecord r = Record(u"Каримов", "2027-03-19T09:00:00Z");
        r.NotaryRequisites = text;
        // FAIL leaves the test at once with the database's reason, since the steps below index all
        // four records.
        try {
            store.Add(r);
        } catch (const TRegisterError& e) {
            FAIL() << e.what();
        }
        added.push_back(r);
    }
    const std::u16string longNote = LongCyrillic(3000, 9);
    added[3] = store.Edit(With(added[3], TRecordField::Note, longNote), TRecordField::Note);
    // All four records have the same printing time, so the one recorded last comes first.
    EXPECT_EQ(store.All().at(0).Note, longNote);

    std::map<std::int64_t, std::u16string> requisitesOf;
    std::vector<std::pair<std::u16string, std::int64_t>> order;
    for (const TPolicyRecord& r : added) {
        requisitesOf[r.Id] = r.NotaryRequisites;
        // Pairs compare by beginning and then by id, which gives the expected order directly. A
        // text shorter than 200 characters goes in whole.
        order.emplace_back(r.NotaryRequisites.substr(0, 200), r.Id);
    }
    std::sort(order.begin(), order.end());
    std::vector<std::int64_t> expected;
    for (const auto& [prefix, id] : order) {
        expected.push_back(id);
    }
    for (const bool descending : {false, true}) {
        std::vector<std::int64_t> paged;
        std::optional<TPageKey> after;
        do {
            // One record a page puts a page boundary between the two texts that begin alike. A key
            // that held only the text would skip or repeat one of them there.
            const TRegisterPage page =
                store.Page({.SortColumn = 14, .Descending = descending}, after, 1);
            for (const TPolicyRecord& r : page.Records) {
                paged.push_back(r.Id);
                EXPECT_EQ(r.NotaryRequisites, requisitesOf[r.Id]);
            }
            // An empty key ends the walk. The size check stops one that never ends: with four
            // records the loop leaves after a fifth id, and the comparison below fails.
            after = page.Next;
        } while (after && paged.size() <= added.size());
        std::vector<std::int64_t> wanted = expected;
        // The whole order is reversed, so texts that begin alike come last recorded first.
        if (descending) {
            std::reverse(wanted.begin(), wanted.end());
        }
        EXPECT_EQ(paged, wanted) << descending;
    }
    // The piece searched for starts at character 2390, far past the 200 used for sorting, so
    // finding it shows that the whole text is searched.
    const std::u16string tail = requisites[2].substr(2390);
    const TRegisterPage found = store.Page({.FoldedText = tail}, std::nullopt, 10);
    ASSERT_EQ(found.Records.size(), 1u);
    EXPECT_EQ(found.Records[0].Id, added[2].Id);
}

// The empty first argument leaves the suite without a prefix; the tests end in /0 for SQLite and
// /1 for PostgreSQL.
INSTANTIATE_TEST_SUITE_P(, RegisterStore, testing::Values("SQLite", "PostgreSQL"));

// A file that is not a database is named with the reason, and left exactly as it was.
TEST(RegisterStoreSqlite, ACorruptFileIsReportedAndLeftAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("register.sqlite"));
    // The pattern is fixed, so every run writes the same bytes: 11, 48, 85 and so on. An SQLite
    // file starts with the letter S, which is 83, so this cannot pass for one.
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
        EXPECT_TRUE(message.startsWith(UnavailableUpToTheReason(Messages(), path))) << e.what();
        // These words are SQLite's own, so the reason shown is the one the database gave.
        EXPECT_TRUE(message.contains(u"not a database")) << e.what();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
    // No side file, such as a rollback journal, may be left beside the register either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"register.sqlite"});
}

// A workstation without the database's driver for Qt (a package installed without it) is told
// which one is missing, in the window's language.
TEST(RegisterStoreDriver, AMissingOneIsNamed) {
    for (const TLanguage language : {TLanguage::Russian, TLanguage::Uzbek}) {
        SetMessageLanguage(language);
        TRegisterConnection connection;
        connection.Driver = QStringLiteral("QNOSUCHSQL");
        connection.Database = QStringLiteral("register");
        try {
            // Qt prints both warnings while the store opens, so both expectations must be in place
            // before it is constructed.
            const TExpectedQtWarning missing(
                QStringLiteral("QSqlDatabase: QNOSUCHSQL driver not loaded"));
            const TExpectedQtWarning offered(QStringLiteral("QSqlDatabase: available drivers: ") +
                                             QSqlDatabase::drivers().join(u' '));
            TRegisterStore store(connection);
            ADD_FAILURE() << "a register opened without its driver";
        } catch (const TRegisterError& e) {
            // The whole message is compared here, because the reason is the program's own text and
            // not the database's.
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      ToQString(MessageTexts(language).RegisterUnavailable)
                          .arg(connection.Name(), ToQString(MessageTexts(language).DriverMissing)
                                                      .arg(QStringLiteral("QNOSUCHSQL"))));
        }
    }
}

TEST(RegisterStorePostgres, WrongCredentialsAreNamed) {
    auto connection = PostgresConnection();
    SKIP_WITHOUT_POSTGRES(connection);
    // The user is changed only after the skip, since without a server there is no connection to
    // change.
    connection->User = QStringLiteral("nobody_here");
    try {
        TRegisterStore store(*connection);
        ADD_FAILURE() << "an unknown user got in";
    } catch (const TRegisterError& e) {
        // The name is spelled out as user@host:port/database instead of taken from Name(), so its
        // form is checked too.
        const QString name = QStringLiteral("nobody_here@%1:%2/%3")
                                 .arg(connection->Host)
                                 .arg(connection->Port)
                                 .arg(connection->Database);
        EXPECT_TRUE(
            QString::fromUtf8(e.what()).startsWith(UnavailableUpToTheReason(Messages(), name)))
            << e.what();
    }
}

// Every call of the register, not only recording, connects again to a server restarted since the
// call before it.
TEST(RegisterStorePostgres, EveryCallComesBackAfterTheServerRestarts) {
    const auto connection = PostgresConnection();
    SKIP_WITHOUT_POSTGRES(connection && !qEnvironmentVariable("NOTARY_TEST_PG_CTL").isEmpty());
    EmptyPostgres(*connection);
    TRegisterStore store(*connection);
    TPolicyRecord record = Record(u"Каримов", "2027-03-19T09:00:00Z");
    store.Add(record);
    // The order of the calls matters: All and History expect one record and one history line, so
    // they come before Edit and Add. The calls share record by reference, so Edit's result reaches
    // Add and the last checks.
    const struct {
        const char* Call;
        std::function<void()> Make;
    } calls[] = {
        {"All", [&] { EXPECT_EQ(store.All().size(), 1u); }},
        {"NotaryNames",
         [&] { EXPECT_EQ(store.NotaryNames(), std::vector<std::u16string>{u"Каримов"}); }},
        {"LatestOf", [&] { EXPECT_TRUE(store.LatestOf(u"Каримов").has_value()); }},
        {"History", [&] { EXPECT_EQ(store.History(record.Id).size(), 1u); }},
        {"Edit",
         [&] {
             record = store.Edit(With(record, TRecordField::Note, u"after a restart"),
                                 TRecordField::Note);
             EXPECT_EQ(record.Version, 2);
         }},
        {"Add",
         [&] {
             TPolicyRecord another = Record(u"Алиев", "2027-03-19T10:00:00Z");
             store.Add(another);
             EXPECT_GT(another.Id, record.Id);
         }},
    };
    for (const auto& call : calls) {
        // The server restarts before each call, so none can profit from a connection that the call
        // before it renewed.
        ASSERT_TRUE(Server("stop")) << call.Call;
        ASSERT_TRUE(Server("start")) << call.Call;
        try {
            call.Make();
        } catch (const std::exception& e) {
            ADD_FAILURE() << call.Call << " after a restart: " << e.what();
        }
    }
    EXPECT_EQ(store.All().size(), 2u);
    EXPECT_EQ(store.History(record.Id).size(), 2u);
}

// After a restart of the server the register window opens and the notary's name brings the
// requisites, with nothing printed in between.
TEST(RegisterStorePostgres, TheWindowsRegisterComesBackAfterTheServerRestarts) {
    const auto connection = PostgresConnection();
    SKIP_WITHOUT_POSTGRES(connection && !qEnvironmentVariable("NOTARY_TEST_PG_CTL").isEmpty());
    EmptyPostgres(*connection);
    UsePostgresRegister(*connection);
    {
        TRegisterStore earlier(*connection);
        TPolicyRecord record = Record(u"Каримов Алишер", "2027-03-19T09:00:00Z");
        record.NotaryRequisites = u"МФО 00123, Тошкент ш.";
        earlier.Add(record);
    }
    TFormDriver d;
    QCompleter* completer = d.Form->LabeledEdit4->completer();
    ASSERT_NE(completer, nullptr);
    // The names reach the completer some time after the form is made, so the test waits for them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return completer->model()->rowCount() == 1; }));
    ASSERT_TRUE(Server("stop"));
    ASSERT_TRUE(Server("start"));
    // Stays -1 if the register window never opens, which tells that apart from a window with an
    // empty table.
    int rows = -1;
    d.Desktop.OnDialog = [&rows](QDialog& shown) {
        auto& window = dynamic_cast<TRegisterWindow&>(shown);
        rows = window.Table->model()->rowCount();
        // The totals come on a connection of their own: closed only once they are in.
        EXPECT_TRUE(QTest::qWaitFor([&window] {
            return window.TotalsLabel->text() !=
                   ToQString(RegisterTexts(TLanguage::Uzbek).TotalsCounting);
        }));
        return false;
    };
    d.Form->RegisterItem->trigger();
    EXPECT_EQ(rows, 1);

    // A second restart breaks the connections again after the register window has used them, so
    // the choice of a name is tried on its own.
    ASSERT_TRUE(Server("stop"));
    ASSERT_TRUE(Server("start"));
    d.Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.Form.get()));
    // Lower-case letters must still find Каримов Алишер.
    TFormDriver::Retype(d.Form->LabeledEdit4, QStringLiteral("карим"));
    ASSERT_EQ(completer->completionCount(), 1);
    QAbstractItemView* popup = completer->popup();
    // Picks the name as an operator would, with Return in the popup; that choice is what fills in
    // the requisites.
    popup->setCurrentIndex(completer->completionModel()->index(0, 0));
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(d.Form->LabeledEdit5->text(), QStringLiteral("МФО 00123, Тошкент ш."));
    EXPECT_TRUE(d.Desktop.Errors.isEmpty()) << d.Desktop.Errors.join(' ').toStdString();
}

} // namespace
