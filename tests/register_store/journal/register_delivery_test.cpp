// Printed policies reach the register exactly once, through the workstation's journal, whatever
// the register does meanwhile: a reply lost after a commit, a server stopped or frozen.
#include "platform/qt_conversions.h"
#include "register_store/journal/register_delivery.h"
#include "register_store/journal/register_journal.h"
#include "register_store/store_fixture.h"
#include "support/postgres_faults.h"
#include "support/scratch_directory.h"
#include "texts/messages.h"
#include "window/form_driver.h"
#include "window/register_window.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

TPolicyRecord Printed(std::u16string name, std::string printed) {
    TPolicyRecord r = Record(std::move(name), std::move(printed));
    r.Uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    return r;
}

class RegisterDelivery : public TBothRegisters {};

// A record delivered again (its reply lost, the program stopped before it heard) is the record
// already there: the same id, one row, one history line.
TEST_P(RegisterDelivery, ARecordIsStoredOnceHoweverOftenItIsDelivered) {
    TRegisterStore store(connection_);
    const TPolicyRecord printed = Printed(u"Каримов", "2027-03-19T09:00:00Z");
    TPolicyRecord first = printed;
    store.Add(first);
    TPolicyRecord again = printed;
    store.Add(again);
    TPolicyRecord other = Printed(u"Алиев", "2027-03-19T10:00:00Z");
    store.Add(other);
    EXPECT_EQ(again.Id, first.Id);
    EXPECT_NE(other.Id, first.Id);
    const auto all = store.All();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].Uid, printed.Uid);
    EXPECT_EQ(store.History(first.Id).size(), 1u);
}

// A printed policy whose form number the register already gives another record (typed in by
// hand) still goes in, without the number and saying so in its note, and the records after it
// follow: nothing printed is left out of the register.
TEST_P(RegisterDelivery, APrintWhoseFormNumberIsTakenGoesInWithoutIt) {
    {
        TRegisterStore store(connection_);
        TPolicyRecord earlier = Printed(u"Алиев", "2027-03-19T08:00:00Z");
        earlier.FormSeries = u"АБ";
        earlier.FormNumber = u"0012345";
        store.Add(earlier);
    }
    QTemporaryDir dir;
    TRegisterJournal journal(dir.filePath(QStringLiteral("journal.sqlite")));
    TPolicyRecord clashing = Printed(u"Каримов", "2027-03-19T09:00:00Z");
    clashing.FormSeries = u"АБ";
    clashing.FormNumber = u"0012345";
    for (const TPolicyRecord& record : {clashing, Printed(u"Усмонов", "2027-03-19T09:01:00Z")}) {
        TPrintingRecord printing(journal);
        printing.Begin(record);
        printing.Printed();
    }
    TRegisterDelivery delivery(journal, connection_);
    delivery.Wake();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivery.Backlog().Count == 0; }, 20000))
        << delivery.Problem().toStdString();
    const auto all = TRegisterStore(connection_).All();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].Uid, clashing.Uid);
    EXPECT_TRUE(all[1].FormNumber.empty());
    EXPECT_EQ(all[1].Note, FormatText(Messages().FormNumberTakenNote, {u"АБ", u"0012345"}));
    EXPECT_EQ(all[0].NotaryName, u"Усмонов");
}

// A record the register refuses for what it holds (here a rule of the test's own on the notary's
// name) is set aside with the register's reason, and the record printed after it goes in; the
// refused one is not tried again.
TEST_P(RegisterDelivery, ARecordRefusedForItsDataIsSetAsideAndTheNextGoesIn) {
    { TRegisterStore created(connection_); }
    {
        const TDirectConnection direct(connection_);
        const QSqlError error = direct.Exec(
            Sqlite() ? QStringLiteral("CREATE TRIGGER refuse_test BEFORE INSERT ON policies "
                                      "WHEN NEW.notary_name = 'Отказ' BEGIN "
                                      "SELECT RAISE(ABORT, 'refused by the test'); END")
                     : QStringLiteral("ALTER TABLE policies ADD CONSTRAINT refused_by_the_test "
                                      "CHECK (notary_name <> 'Отказ')"));
        ASSERT_EQ(error.type(), QSqlError::NoError) << error.text().toStdString();
    }
    QTemporaryDir dir;
    TRegisterJournal journal(dir.filePath(QStringLiteral("journal.sqlite")));
    const TPolicyRecord refused = Printed(u"Отказ", "2027-03-19T09:00:00Z");
    const TPolicyRecord next = Printed(u"Каримов", "2027-03-19T09:01:00Z");
    for (const TPolicyRecord& record : {refused, next}) {
        TPrintingRecord printing(journal);
        printing.Begin(record);
        printing.Printed();
    }
    TRegisterDelivery delivery(journal, connection_);
    delivery.Wake();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivery.Backlog().Count == 0; }, 20000))
        << delivery.Problem().toStdString();
    const auto all = TRegisterStore(connection_).All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Uid, next.Uid);
    const TJournalBacklog backlog = delivery.Backlog();
    ASSERT_EQ(backlog.Refused.size(), 1u);
    EXPECT_EQ(backlog.Refused[0].NotaryName, u"Отказ");
    EXPECT_EQ(backlog.Refused[0].PrintedAtUtc, refused.PrintedAtUtc);
    EXPECT_TRUE(backlog.Refused[0].Reason.contains(
        Sqlite() ? QStringLiteral("refused by the test") : QStringLiteral("refused_by_the_test")))
        << backlog.Refused[0].Reason.toStdString();
    EXPECT_TRUE(delivery.Problem().isEmpty()) << delivery.Problem().toStdString();
    EXPECT_FALSE(journal.NextToDeliver());
}

INSTANTIATE_TEST_SUITE_P(, RegisterDelivery, testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return std::string(info.param); });

// The journal keeps what it is given across a restart of the program, hands printed records on
// in the order they were printed, and keeps those still being printed apart for the operator.
TEST(RegisterJournal, KeepsRecordsAcrossARestartInTheOrderPrinted) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.sqlite"));
    const TPolicyRecord a = Printed(u"Каримов", "2027-03-19T09:00:00Z");
    TPolicyRecord b = Printed(u"O'Brien; \"Smith\"", "2027-03-19T09:01:00Z");
    b.FormSeries = u"AB";
    b.FormNumber = u"000123";
    b.Status = TRecordStatus::Spoiled;
    b.SpoiledReason = u"қоғоз йиртилди";
    b.Note = u"=1+2";
    const TPolicyRecord c = Printed(u"Алиев", "2027-03-19T09:02:00Z");
    {
        TRegisterJournal journal(path);
        const std::int64_t sa = journal.BeingPrinted(a);
        const std::int64_t sb = journal.BeingPrinted(b);
        const std::int64_t sc = journal.BeingPrinted(c);
        journal.Printed(sc);
        journal.Printed(sa);
        EXPECT_LT(sa, sb);
    }
    TRegisterJournal journal(path);
    EXPECT_EQ(journal.Backlog().Count, 2);
    EXPECT_FALSE(journal.Backlog().OldestUtc.empty());
    const auto unfinished = journal.BeingPrintedEntries();
    ASSERT_EQ(unfinished.size(), 1u);
    const TPolicyRecord& kept = unfinished[0].Record;
    EXPECT_EQ(kept.Uid, b.Uid);
    EXPECT_EQ(kept.NotaryName, b.NotaryName);
    EXPECT_EQ(kept.NotaryRequisites, b.NotaryRequisites);
    EXPECT_EQ(kept.StartDate, b.StartDate);
    EXPECT_EQ(kept.EndDate, b.EndDate);
    EXPECT_EQ(kept.IssueDate, b.IssueDate);
    EXPECT_EQ(kept.Term, b.Term);
    EXPECT_EQ(kept.Territory, b.Territory);
    EXPECT_EQ(kept.Language, b.Language);
    EXPECT_EQ(kept.TariffText, b.TariffText);
    EXPECT_EQ(kept.PremiumDisplay, b.PremiumDisplay);
    EXPECT_EQ(kept.FormNumber, b.FormNumber);
    EXPECT_EQ(kept.Status, b.Status);
    EXPECT_EQ(kept.SpoiledReason, b.SpoiledReason);
    EXPECT_EQ(kept.Note, b.Note);
    EXPECT_EQ(kept.PrintedAtUtc, b.PrintedAtUtc);

    auto next = journal.NextToDeliver();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Record.Uid, a.Uid);
    journal.Delivered(next->Seq, QStringLiteral("register.sqlite"));
    next = journal.NextToDeliver();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Record.Uid, c.Uid);
    journal.Delivered(next->Seq, QStringLiteral("register.sqlite"));
    EXPECT_FALSE(journal.NextToDeliver());
    EXPECT_EQ(journal.Backlog().Count, 0);
}

// A record kept while its page is sent goes again when the page was not printed, and waits for
// the register when it was.
TEST(RegisterJournal, APrintingRecordIsForgottenUnlessThePageWasTaken) {
    QTemporaryDir dir;
    TRegisterJournal journal(dir.filePath(QStringLiteral("journal.sqlite")));
    {
        TPrintingRecord refused(journal);
        refused.Begin(Printed(u"Каримов", "2027-03-19T09:00:00Z"));
        EXPECT_EQ(journal.BeingPrintedEntries().size(), 1u);
    }
    EXPECT_TRUE(journal.BeingPrintedEntries().empty());
    {
        TPrintingRecord taken(journal);
        taken.Begin(Printed(u"Алиев", "2027-03-19T09:01:00Z"));
        taken.Printed();
    }
    EXPECT_TRUE(journal.BeingPrintedEntries().empty());
    EXPECT_EQ(journal.Backlog().Count, 1);
}

// Two programs on one journal: a record the first is printing is not the second's to ask about,
// nor to record or forget, until the first has ended; then the second takes it over, once.
TEST(RegisterJournal, ARecordBeingPrintedIsItsProgramsUntilThatProgramEnds) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.sqlite"));
    auto first = std::make_unique<TRegisterJournal>(path);
    TRegisterJournal second(path);
    const std::int64_t printing = first->BeingPrinted(Printed(u"Каримов", "2027-03-19T09:00:00Z"));
    EXPECT_TRUE(second.AbandonedEntries().empty());
    EXPECT_THROW(second.Forget(printing), TRegisterError);
    EXPECT_THROW(second.Printed(printing), TRegisterError);
    first->Printed(printing);
    // Moved on once only.
    EXPECT_THROW(first->Printed(printing), TRegisterError);
    EXPECT_THROW(first->Forget(printing), TRegisterError);
    EXPECT_EQ(second.Backlog().Count, 1);

    const std::int64_t left = first->BeingPrinted(Printed(u"Алиев", "2027-03-19T09:01:00Z"));
    EXPECT_TRUE(second.AbandonedEntries().empty());
    first.reset();
    TRegisterJournal third(path);
    const auto abandoned = second.AbandonedEntries();
    ASSERT_EQ(abandoned.size(), 1u);
    EXPECT_EQ(abandoned[0].Seq, left);
    EXPECT_EQ(abandoned[0].Record.NotaryName, u"Алиев");
    EXPECT_TRUE(third.AbandonedEntries().empty());
    EXPECT_THROW(third.Forget(left), TRegisterError);
    second.Forget(left);
    EXPECT_TRUE(second.BeingPrintedEntries().empty());
}

// A journal an earlier version wrote, with a record waiting for the register and one left being
// printed: brought up to date in place, the first is delivered and the second asked about.
TEST(RegisterJournal, OneAnEarlierVersionWroteKeepsItsRecords) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.sqlite"));
    const TPolicyRecord waiting = Printed(u"Каримов", "2027-03-19T09:00:00Z");
    const TPolicyRecord unfinished = Printed(u"Алиев", "2027-03-19T09:01:00Z");
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier-journal"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral(
            "CREATE TABLE journal (seq INTEGER PRIMARY KEY AUTOINCREMENT, state INTEGER NOT NULL, "
            "queued_at TEXT NOT NULL, record BLOB NOT NULL)")));
        for (const auto& [state, record] : {std::pair{1, &waiting}, std::pair{0, &unfinished}}) {
            q.prepare(QStringLiteral("INSERT INTO journal (state, queued_at, record) "
                                     "VALUES (?, '2027-03-19T09:02:00Z', ?)"));
            q.addBindValue(state);
            q.addBindValue(RecordJson(*record));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("earlier-journal"));
    TRegisterJournal journal(path);
    const auto abandoned = journal.AbandonedEntries();
    ASSERT_EQ(abandoned.size(), 1u);
    EXPECT_EQ(abandoned[0].Record.Uid, unfinished.Uid);
    journal.Printed(abandoned[0].Seq);
    QTemporaryDir registerDir;
    TRegisterConnection connection;
    connection.Database = registerDir.filePath(QStringLiteral("register.sqlite"));
    TRegisterDelivery delivery(journal, connection);
    delivery.Wake();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivery.Backlog().Count == 0; }, 20000))
        << delivery.Problem().toStdString();
    const auto all = TRegisterStore(connection).All();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].Uid, waiting.Uid);
    EXPECT_EQ(all[0].Uid, unfinished.Uid);
}

// A journal in a place that cannot hold a file is named, with the reason.
TEST(RegisterJournal, OneThatCannotBeOpenedIsNamed) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = dir.filePath(QStringLiteral("not-a-folder/journal.sqlite"));
    try {
        TRegisterJournal journal(path);
        ADD_FAILURE() << "a journal opened inside a file";
    } catch (const TRegisterError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            ToQString(Messages().JournalUnavailable).section(u'%', 0, 0)))
            << e.what();
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QDir::toNativeSeparators(path)))
            << e.what();
    }
}

// In the window: a print the register refuses for what it holds is said beside the menu and,
// with the register's reason, on its tooltip, and the print after it goes in.
TEST(RegisterJournal, TheWindowSaysWhichPrintTheRegisterRefused) {
    TScratchDirectory current;
    QTemporaryDir output;
    { TRegisterStore created(RegisterConnectionFromSettings()); }
    {
        const TDirectConnection direct(RegisterConnectionFromSettings());
        const QSqlError error = direct.Exec(QStringLiteral(
            "CREATE TRIGGER refuse_test BEFORE INSERT ON policies "
            "WHEN NEW.notary_name LIKE 'Каримов%' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        ASSERT_EQ(error.type(), QSqlError::NoError) << error.text().toStdString();
    }
    TFormDriver d;
    d.Desktop.PdfOutput = output.filePath(QStringLiteral("printed.pdf"));
    d.FillNotary();
    TFormDriver::Choose(d.Form->ComboBox1, 0);
    d.Calculate();
    QTest::mouseClick(d.Form->Button1, Qt::LeftButton);
    TFormDriver::Retype(d.Form->LabeledEdit4, QStringLiteral("Алиев В. Г."));
    QTest::mouseClick(d.Form->Button1, Qt::LeftButton);
    EXPECT_TRUE(d.Desktop.Errors.isEmpty()) << d.Desktop.Errors.join(' ').toStdString();
    const QString refusedCount = ToQString(Messages().DeliveryRefusedCount).arg(1);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return d.Form->RegisterBacklog->text() == refusedCount; }, 20000))
        << d.Form->RegisterBacklog->text().toStdString();
    const QString tip = d.Form->RegisterBacklog->toolTip();
    EXPECT_TRUE(tip.startsWith(ToQString(Messages().DeliveryRefused).section(u'%', 0, 0)))
        << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("Каримов А. Б.")) && tip.contains(u"refused"))
        << tip.toStdString();
    const auto all = TRegisterStore(RegisterConnectionFromSettings()).All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].NotaryName, u"Алиев В. Г.");
}

// Rows of the register holding the record with this uid.
int Copies(const TRegisterConnection& connection, const std::string& uid) {
    const TDirectConnection direct(connection);
    QSqlQuery q(direct.Db());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM policies WHERE uid = ?"));
    q.addBindValue(QString::fromStdString(uid));
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    return q.next() ? q.value(0).toInt() : -1;
}

// The server commits the record and the reply never arrives: the delivery tries again on a new
// connection and finds the record there. One row, and the journal empty.
TEST(RegisterDeliveryPostgres, AReplyLostAfterTheCommitAddsNothingTwice) {
    const auto connection = PostgresConnection();
    SKIP_WITHOUT_POSTGRES(connection);
    EmptyPostgres(*connection);
    { TRegisterStore created(*connection); }
    TReplyLosingRelay relay(connection->Port);
    TRegisterConnection throughRelay = *connection;
    throughRelay.Port = relay.Port();
    const TRelayedPasswords passwords(connection->Port, relay.Port());

    QTemporaryDir dir;
    TRegisterJournal journal(dir.filePath(QStringLiteral("journal.sqlite")));
    TRegisterDelivery delivery(journal, throughRelay);
    // The delivery's connection is open and the schema read: the next COMMIT is the record's.
    {
        TPrintingRecord warmUp(journal);
        warmUp.Begin(Printed(u"Олдинги", "2027-03-19T08:00:00Z"));
        warmUp.Printed();
    }
    delivery.Wake();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivery.Backlog().Count == 0; }, 20000))
        << delivery.Problem().toStdString();

    const TPolicyRecord record = Printed(u"Каримов", "2027-03-19T09:00:00Z");
    relay.LoseTheNextCommitsReply();
    {
        TPrintingRecord printing(journal);
        printing.Begin(record);
        printing.Printed();
    }
    delivery.Wake();
    EXPECT_TRUE(QTest::qWaitFor([&] { return delivery.Backlog().Count == 0; }, 30000))
        << delivery.Problem().toStdString();
    EXPECT_TRUE(relay.Lost());
    EXPECT_EQ(Copies(*connection, record.Uid), 1);
}

// The window prints into the shared register while its server is stopped, and while it is frozen
// (its connections open and silent): each print returns at once, nothing interrupts the operator,
// the label beside the menu counts what waits, the register window says the register does not
// answer instead of hanging, and once the server is back every policy is in the register once.
TEST(RegisterDeliveryPostgres, PrintingGoesOnWhileTheServerIsStoppedOrFrozen) {
    const auto connection = PostgresConnection();
    SKIP_WITHOUT_POSTGRES(connection && !qEnvironmentVariable("NOTARY_TEST_PG_CTL").isEmpty() &&
                          !qEnvironmentVariable("NOTARY_TEST_PG_DATA").isEmpty());
    EmptyPostgres(*connection);
    UsePostgresRegister(*connection);
    TScratchDirectory current;
    QTemporaryDir output;
    TFormDriver d;
    d.Desktop.PdfOutput = output.filePath(QStringLiteral("printed.pdf"));
    d.FillNotary();
    TFormDriver::Choose(d.Form->ComboBox1, 0);
    d.Calculate();
    const auto print = [&d] {
        QTest::mouseClick(d.Form->Button1, Qt::LeftButton);
        EXPECT_TRUE(d.Desktop.Errors.isEmpty()) << d.Desktop.Errors.join(' ').toStdString();
    };
    print();
    ASSERT_TRUE(d.RegisterCaughtUp()) << d.Form->RegisterBacklog->toolTip().toStdString();

    ASSERT_TRUE(Server("stop"));
    print();
    print();
    EXPECT_TRUE(d.Form->RegisterBacklog->text().startsWith(
        ToQString(Messages().DeliveryBacklog).arg(2).section(u',', 0, 0)))
        << d.Form->RegisterBacklog->text().toStdString();
    ASSERT_TRUE(Server("start"));
    print();
    ASSERT_TRUE(d.RegisterCaughtUp()) << d.Form->RegisterBacklog->toolTip().toStdString();

    {
        const TFrozenServer frozen(qEnvironmentVariable("NOTARY_TEST_PG_DATA"));
        ASSERT_TRUE(frozen.Frozen());
        print();
        print();
        d.Desktop.OnDialog = [](QDialog&) {
            ADD_FAILURE() << "a register window opened on a frozen server";
            return false;
        };
        d.Form->RegisterItem->trigger();
        ASSERT_EQ(d.Desktop.Errors.size(), 1);
        EXPECT_TRUE(d.Desktop.Errors[0].startsWith(
            ToQString(Messages().RegisterNotAnswering).section(u'%', 0, 0)))
            << d.Desktop.Errors[0].toStdString();
        d.Desktop.Errors.clear();
        // Long enough for the delivery to give up on its silent call and try a new connection.
        QTest::qWait(static_cast<int>(TRegisterDelivery::kUnanswered.count()) + 2000);
        EXPECT_TRUE(d.Form->RegisterBacklog->text().startsWith(
            ToQString(Messages().DeliveryBacklog).arg(2).section(u',', 0, 0)))
            << d.Form->RegisterBacklog->text().toStdString();
    }
    print();
    ASSERT_TRUE(d.RegisterCaughtUp()) << d.Form->RegisterBacklog->toolTip().toStdString();

    const TDirectConnection direct(*connection);
    EXPECT_EQ(direct.Value(QStringLiteral("SELECT COUNT(*) FROM policies")).toInt(), 7);
    EXPECT_EQ(direct.Value(QStringLiteral("SELECT COUNT(DISTINCT uid) FROM policies")).toInt(), 7);
    EXPECT_TRUE(current.Files().isEmpty());
}

} // namespace
