// The register as one run of the program holds it, without a window: what the start asks and
// shows, and a journal that cannot be opened.
#include "issuing/register_session.h"

#include "platform/qt_conversions.h"
#include "platform/recording_desktop.h"
#include "register_store/backup/automatic_backups.h"
#include "register_store/connection/register_connection.h"
#include "register_store/connection/register_store.h"
#include "register_store/journal/register_journal.h"
#include "register_store/store_fixture.h"
#include "support/own_register.h"
#include "texts/backup_texts.h"
#include "texts/messages.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A program that ended mid-print (killed, a power cut) left a page being printed in the journal:
// the next start asks whether it came out. While the register is held by another workstation the
// label says one policy waits; once it answers, the policy goes in if it came out, and the label
// empties.
TEST(RegisterSession, TheStartAsksAboutWhatAnEndedProgramLeftAndTheLabelFollowsItsDelivery) {
    for (const bool cameOut : {true, false}) {
        SCOPED_TRACE(cameOut ? "it came out" : "it did not come out");
        const TOwnRegister own;
        const QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("journal.sqlite"));
        {
            TRegisterJournal ended(path);
            TPolicyRecord record = Record(u"Каримов", "2027-03-19T09:00:00Z");
            record.Uid = "5d0c6f4e-0f57-4c39-9d35-1f0d6b1c2a77";
            ended.BeingPrinted(record);
        }
        // The register made, then held by another workstation's write.
        { const TRegisterStore made(RegisterConnectionFromSettings()); }
        std::optional<TDirectConnection> holder(RegisterConnectionFromSettings());
        ASSERT_EQ(holder->Exec(QStringLiteral("BEGIN IMMEDIATE")).type(), QSqlError::NoError);

        TRecordingDesktop desktop;
        desktop.AnswerYes = cameOut;
        QWidget window;
        TRegisterSession session(desktop, &window);
        int changes = 0;
        session.BacklogChanged = [&changes] { ++changes; };
        session.OpenRegister();
        session.OpenJournal(path);
        ASSERT_EQ(desktop.Questions.size(), 1);
        EXPECT_TRUE(desktop.Questions[0].contains(u"Каримов"))
            << desktop.Questions[0].toStdString();
        const QString waiting = ToQString(Messages().DeliveryBacklog).arg(1).section(u'%', 0, 0);
        EXPECT_EQ(session.Backlog().Text.startsWith(waiting), cameOut)
            << session.Backlog().Text.toStdString();

        holder->Exec(QStringLiteral("ROLLBACK"));
        holder.reset();
        session.Deliver();
        EXPECT_TRUE(
            QTest::qWaitFor([&session] { return session.Journal().Backlog().Count == 0; }, 20000));
        EXPECT_EQ(session.Backlog().Text, QString());
        EXPECT_GT(changes, 0);
        EXPECT_EQ(TRegisterStore(RegisterConnectionFromSettings()).All().size(), cameOut ? 1u : 0u);
        EXPECT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join(u'|').toStdString();
    }
}

// A journal that cannot be opened is said as the start goes on; printing then refuses with the
// same reason, as its policy would go unrecorded. The day's backup, ending after it, tells the
// window nothing, as there is no label to show.
TEST(RegisterSession, AJournalThatCannotBeOpenedRefusesPrintingWithItsReason) {
    const TOwnRegister own;
    { const TRegisterStore made(RegisterConnectionFromSettings()); }
    const QString backups = BackupFolder(RegisterConnectionFromSettings());
    const QTemporaryDir folder;
    // A file where the journal's folder would be.
    QFile(folder.filePath(QStringLiteral("not-a-folder"))).open(QIODevice::WriteOnly);
    TRecordingDesktop desktop;
    QWidget window;
    TRegisterSession session(desktop, &window);
    int told = 0;
    session.BacklogChanged = [&session, &told] {
        ++told;
        session.Backlog();
    };
    session.OpenRegister();
    QString reason;
    try {
        session.OpenJournal(folder.filePath(QStringLiteral("not-a-folder/journal.sqlite")));
        ADD_FAILURE() << "opened";
    } catch (const TRegisterError& e) {
        reason = QString::fromUtf8(e.what());
    }
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(session.Delivering());
    try {
        session.Journal();
        ADD_FAILURE() << "a journal";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), reason);
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&backups] { return !QDir(backups).entryList({QStringLiteral("*.sqlite")}).isEmpty(); },
        10000));
    QTest::qWait(50);
    EXPECT_EQ(told, 0);
}

// The day's backup of the register, which cannot be written where the settings say: the label's
// tooltip says why, and the program goes on.
TEST(RegisterSession, AFailedBackupIsSaidBesideTheBacklog) {
    const TOwnRegister own;
    { const TRegisterStore made(RegisterConnectionFromSettings()); }
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("a-file"));
    QFile(file).open(QIODevice::WriteOnly);
    RegisterSettings().setValue(QStringLiteral("BackupFolder"), file);
    TRecordingDesktop desktop;
    QWidget window;
    {
        TRegisterSession session(desktop, &window);
        session.OpenRegister();
        session.OpenJournal(folder.filePath(QStringLiteral("journal.sqlite")));
        const QString failed =
            ToQString(BackupTexts(MessageLanguage()).AutomaticFailed).section(u'%', 0, 0);
        EXPECT_TRUE(QTest::qWaitFor(
            [&session, &failed] {
                return session.Backlog().ToolTip.value_or(QString()).startsWith(failed);
            },
            10000))
            << session.Backlog().ToolTip.value_or(QString()).toStdString();
        EXPECT_EQ(session.Backlog().Text, QString());
    }
    RegisterSettings().remove(QStringLiteral("BackupFolder"));
    EXPECT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join(u'|').toStdString();
}

} // namespace
