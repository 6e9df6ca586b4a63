// A workstation's register lost or damaged between two runs: the next start finds it, sets it
// aside, restores the newest backup and the journal refills it, so that every policy printed
// before the damage is in the register once.
#include "issuing/register_session.h"

#include "platform/private_files.h"
#include "platform/qt_conversions.h"
#include "platform/recording_desktop.h"
#include "register/record_history.h"
#include "register_store/backup/automatic_backups.h"
#include "register_store/backup/register_backup.h"
#include "register_store/connection/register_connection.h"
#include "register_store/connection/register_store.h"
#include "register_store/connection/store_thread.h"
#include "register_store/journal/register_journal.h"
#include "register_store/store_fixture.h"
#include "support/own_register.h"
#include "texts/messages.h"
#include "texts/recovery_texts.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

QString Pattern(std::u16string_view text) {
    return ToQString(text).section(u'%', 0, 0);
}

// A run of the program that prints the records and waits until the register has them.
void PrintInARun(const QString& journalPath, const std::vector<TPolicyRecord>& records) {
    TRecordingDesktop desktop;
    QWidget window;
    TRegisterSession session(desktop, &window);
    session.OpenRegister();
    session.OpenJournal(journalPath);
    for (const TPolicyRecord& record : records) {
        TPrintingRecord printing(session.Journal());
        printing.Begin(record);
        printing.Printed();
    }
    session.Deliver();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.Journal().Backlog().Count == 0; }, 20000));
    ASSERT_TRUE(desktop.Questions.isEmpty()) << desktop.Questions.join(u'|').toStdString();
}

TPolicyRecord Printed(std::u16string name, std::string printed) {
    TPolicyRecord r = Record(std::move(name), std::move(printed));
    r.Uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    return r;
}

void Overwrite(const QString& file, qint64 at, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(at));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

struct TDamage {
    const char* Name;
    std::function<void(const QString&)> Do;
    // What the start says it found.
    std::u16string_view TRecoveryTexts::*Finding;
    bool LeavesAFileToSetAside;
};

TEST(RegisterRecovery, ADamagedRegisterIsSetAsideRestoredAndRefilledFromTheJournal) {
    const std::vector<TDamage> damages{
        {"cut short",
         [](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.resize(f.size() / 2));
         },
         &TRecoveryTexts::Damaged, true},
        {"overwritten in the middle",
         [](const QString& file) {
             // Every page after the first two, but the file's header, is written over.
             const qint64 size = QFileInfo(file).size();
             Overwrite(file, 8192, QByteArray(static_cast<int>(size - 8192), '\xA5'));
         },
         &TRecoveryTexts::Damaged, true},
        {"replaced by another file",
         [](const QString& file) {
             ASSERT_TRUE(QFile::remove(file));
             QFile other(file);
             ASSERT_TRUE(other.open(QIODevice::WriteOnly));
             other.write(QByteArray("Notes for Monday: call the printing house.\n").repeated(200));
         },
         &TRecoveryTexts::NotADatabase, true},
        {"removed", [](const QString& file) { ASSERT_TRUE(QFile::remove(file)); },
         &TRecoveryTexts::Missing, false},
    };
    for (const TDamage& damage : damages) {
        SCOPED_TRACE(damage.Name);
        const TOwnRegister own;
        const QTemporaryDir folder;
        const QString journal = folder.filePath(QStringLiteral("journal.sqlite"));
        const TRegisterConnection connection = RegisterConnectionFromSettings();
        const QString file = connection.Database;
        const QString backups = BackupFolder(connection);

        const std::vector<TPolicyRecord> before{Printed(u"Каримов", "2027-03-19T09:00:00Z"),
                                                Printed(u"Алиев", "2027-03-19T09:10:00Z")};
        const std::vector<TPolicyRecord> after{Printed(u"Усмонова", "2027-03-19T11:00:00Z"),
                                               Printed(u"Раҳимов", "2027-03-19T11:05:00Z")};
        PrintInARun(journal, before);
        TStoreThread::AwaitAllEnded(std::chrono::seconds(5));
        // The day's backup holds the first two; the other two are printed after it.
        QDir(backups).removeRecursively();
        KeepFolderPrivate(backups);
        const std::atomic<bool> go{false};
        ASSERT_TRUE(BackUpRegister(file, NewBackupPath(backups), {}, go));
        PrintInARun(journal, after);
        TStoreThread::AwaitAllEnded(std::chrono::seconds(5));
        ASSERT_EQ(QFileInfo(file + QStringLiteral("-wal")).size(), 0);
        damage.Do(file);

        TRecordingDesktop desktop;
        QWidget window;
        {
            TRegisterSession session(desktop, &window);
            session.OpenRegister();
            ASSERT_EQ(desktop.Questions.size(), 1);
            const QString& question = desktop.Questions[0];
            EXPECT_TRUE(
                question.startsWith(Pattern(RecoveryTexts(MessageLanguage()).*damage.Finding)))
                << question.toStdString();
            EXPECT_TRUE(question.contains(Pattern(RecoveryTexts(MessageLanguage()).OfferBackup)))
                << question.toStdString();
            // The file, with the log and its index SQLite keeps beside it, if any, under the name
            // it was set aside by.
            QStringList aside = QDir(QFileInfo(file).absolutePath())
                                    .entryList({QStringLiteral("*.damaged-*")}, QDir::Files);
            aside.removeIf([](const QString& name) {
                return name.endsWith(u"-wal") || name.endsWith(u"-shm");
            });
            EXPECT_EQ(aside.size(), damage.LeavesAFileToSetAside ? 1 : 0)
                << aside.join(u',').toStdString();
            session.OpenJournal(journal);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.Messages.isEmpty(); }, 20000));
            EXPECT_EQ(desktop.Messages,
                      QStringList{ToQString(RecoveryTexts(MessageLanguage()).CameBack).arg(2)});
            EXPECT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join(u'|').toStdString();
        }
        TRegisterStore store(RegisterConnectionFromSettings());
        const std::vector<TPolicyRecord> all = store.All();
        std::multiset<std::string> uids;
        for (const TPolicyRecord& record : all) {
            uids.insert(record.Uid);
        }
        ASSERT_EQ(all.size(), 4u);
        for (const auto* printed : {&before, &after}) {
            for (const TPolicyRecord& record : *printed) {
                EXPECT_EQ(uids.count(record.Uid), 1u) << ToQString(record.NotaryName).toStdString();
            }
        }
        for (const TPolicyRecord& record : all) {
            const std::vector<TRecordChange> history = store.History(record.Id);
            ASSERT_FALSE(history.empty());
            const bool afterTheBackup = record.PrintedAtUtc >= "2027-03-19T11:00:00Z";
            EXPECT_EQ(history.front().Field,
                      afterTheBackup ? kRestoredFromJournalKey : kRecordedKey)
                << ToQString(record.NotaryName).toStdString();
        }
    }
}

// An operator who leaves the damaged register as it is for now prints on: the register stays
// out of reach, what is printed waits in the journal, and nothing is made in its place. The next
// start asks again, and the restore gives back everything.
TEST(RegisterRecovery, ARegisterLeftClosedIsNotMadeAnewAndTheNextStartAsksAgain) {
    const TOwnRegister own;
    const QTemporaryDir folder;
    const QString journal = folder.filePath(QStringLiteral("journal.sqlite"));
    const TRegisterConnection connection = RegisterConnectionFromSettings();
    const QString file = connection.Database;
    PrintInARun(journal, {Printed(u"Каримов", "2027-03-19T09:00:00Z")});
    TStoreThread::AwaitAllEnded(std::chrono::seconds(5));
    KeepFolderPrivate(BackupFolder(connection));
    const std::atomic<bool> go{false};
    ASSERT_TRUE(BackUpRegister(file, NewBackupPath(BackupFolder(connection)), {}, go));
    ASSERT_TRUE(QFile::remove(file));
    {
        TRecordingDesktop desktop;
        desktop.AnswerYes = false;
        QWidget window;
        TRegisterSession session(desktop, &window);
        session.OpenRegister();
        session.OpenJournal(journal);
        TPrintingRecord printing(session.Journal());
        printing.Begin(Printed(u"Алиев", "2027-03-19T10:00:00Z"));
        printing.Printed();
        session.Deliver();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return session.Backlog().ToolTip.value_or(QString()).contains(
                    Pattern(RecoveryTexts(MessageLanguage()).StaysClosed));
            },
            20000))
            << session.Backlog().ToolTip.value_or(QString()).toStdString();
        EXPECT_EQ(session.Journal().Backlog().Count, 1);
        EXPECT_FALSE(QFileInfo::exists(file));
    }
    TStoreThread::AwaitAllEnded(std::chrono::seconds(5));
    TRecordingDesktop desktop;
    QWidget window;
    {
        TRegisterSession session(desktop, &window);
        session.OpenRegister();
        ASSERT_EQ(desktop.Questions.size(), 1);
        session.OpenJournal(journal);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return session.Journal().Backlog().Count == 0 && !desktop.Messages.isEmpty(); },
            20000));
    }
    EXPECT_EQ(TRegisterStore(RegisterConnectionFromSettings()).All().size(), 2u);
}

// A sound register is never taken for a damaged one: not while another program holds it in the
// middle of a write, nor with what a program that was killed left in its log.
TEST(RegisterRecovery, ASoundRegisterHeldOrWithItsLogIsLeftAlone) {
    const TOwnRegister own;
    const QTemporaryDir folder;
    const QString journal = folder.filePath(QStringLiteral("journal.sqlite"));
    PrintInARun(journal, {Printed(u"Каримов", "2027-03-19T09:00:00Z")});
    TStoreThread::AwaitAllEnded(std::chrono::seconds(5));
    const QString file = RegisterConnectionFromSettings().Database;
    KeepFolderPrivate(BackupFolder(RegisterConnectionFromSettings()));
    const std::atomic<bool> go{false};
    ASSERT_TRUE(BackUpRegister(file, NewBackupPath(BackupFolder(RegisterConnectionFromSettings())),
                               {}, go));
    // Another program's write under way, its log not yet folded into the file.
    TDirectConnection other(RegisterConnectionFromSettings());
    ASSERT_EQ(other.Exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")).type(), QSqlError::NoError);
    ASSERT_EQ(other.Exec(QStringLiteral("UPDATE policies SET note = 'a note'")).type(),
              QSqlError::NoError);
    ASSERT_GT(QFileInfo(file + QStringLiteral("-wal")).size(), 0);
    ASSERT_EQ(other.Exec(QStringLiteral("BEGIN IMMEDIATE")).type(), QSqlError::NoError);
    TRecordingDesktop desktop;
    QWidget window;
    {
        TRegisterSession session(desktop, &window);
        session.OpenRegister();
        session.OpenJournal(journal);
    }
    other.Exec(QStringLiteral("ROLLBACK"));
    EXPECT_TRUE(desktop.Questions.isEmpty()) << desktop.Questions.join(u'|').toStdString();
    EXPECT_TRUE(QDir(QFileInfo(file).absolutePath())
                    .entryList({QStringLiteral("*.damaged-*")}, QDir::Files)
                    .isEmpty());
    const std::vector<TPolicyRecord> all = TRegisterStore(RegisterConnectionFromSettings()).All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Note, u"a note");
}

// A register lost with its write-ahead log left beside it: the log goes aside with what was
// lost, and the backup put back is the backup, not the backup with the old log laid over it.
TEST(RegisterRecovery, TheLogOfALostRegisterIsNotLaidOverTheBackupPutBack) {
    const TOwnRegister own;
    const QTemporaryDir folder;
    const QString journal = folder.filePath(QStringLiteral("journal.sqlite"));
    const TRegisterConnection connection = RegisterConnectionFromSettings();
    const QString file = connection.Database;
    PrintInARun(journal, {Printed(u"Каримов", "2027-03-19T09:00:00Z")});
    TStoreThread::AwaitAllEnded(std::chrono::seconds(5));
    KeepFolderPrivate(BackupFolder(connection));
    const std::atomic<bool> go{false};
    ASSERT_TRUE(BackUpRegister(file, NewBackupPath(BackupFolder(connection)), {}, go));
    std::vector<TPolicyRecord> after;
    for (int i = 0; i < 40; ++i) {
        after.push_back(Printed(std::u16string(300, u'Ж'), "2027-03-19T10:00:00Z"));
    }
    PrintInARun(journal, after);
    TStoreThread::AwaitAllEnded(std::chrono::seconds(5));
    const QString savedLog = folder.filePath(QStringLiteral("saved-wal"));
    {
        // Writes that sit in the log only, kept as a crash leaves them.
        const TDirectConnection other(connection);
        other.Exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        other.Exec(QStringLiteral("UPDATE policies SET note = 'from the old log'"));
        other.Exec(QStringLiteral("CREATE TABLE from_the_old_log (x)"));
        ASSERT_TRUE(QFile::copy(file + QStringLiteral("-wal"), savedLog));
    }
    ASSERT_TRUE(QFile::remove(file));
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    ASSERT_TRUE(QFile::copy(savedLog, file + QStringLiteral("-wal")));

    TRecordingDesktop desktop;
    QWidget window;
    {
        TRegisterSession session(desktop, &window);
        session.OpenRegister();
        ASSERT_EQ(desktop.Questions.size(), 1);
        session.OpenJournal(journal);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.Messages.isEmpty(); }, 20000));
    }
    TStoreThread::AwaitAllEnded(std::chrono::seconds(5));
    const TDirectConnection restored(connection);
    EXPECT_EQ(restored.Value(QStringLiteral("PRAGMA integrity_check")).toString(), u"ok");
    EXPECT_EQ(restored
                  .Value(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE name = "
                                        "'from_the_old_log'"))
                  .toInt(),
              0);
    EXPECT_EQ(
        restored.Value(QStringLiteral("SELECT COUNT(*) FROM policies WHERE note <> ''")).toInt(),
        0);
    EXPECT_EQ(restored.Value(QStringLiteral("SELECT COUNT(*) FROM policies")).toInt(), 41);
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath())
                  .entryList({QStringLiteral("*.damaged-*-wal")}, QDir::Files)
                  .size(),
              1);
}

} // namespace
