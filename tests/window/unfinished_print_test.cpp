// A program killed after the printer took page one and before it could note so: at the next start
// the operator is asked whether the form came out, and the answer alone decides whether the policy
// goes into the register.
#include "window/form_driver.h"

#include "platform/qt_conversions.h"
#include "register_store/connection/register_store.h"
#include "register_store/journal/register_journal.h"
#include "register_store/store_fixture.h"
#include "support/scratch_directory.h"
#include "texts/messages.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The journal's write lock, taken once it holds a record being printed and kept for the object's
// life: a program that printed that record waits, unable to note that the page was taken.
class TJournalHeld {
  public:
    TJournalHeld() {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(TRegisterJournal::DefaultPath());
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                    if (q.exec(QStringLiteral("SELECT COUNT(*) FROM journal WHERE state = 0")) &&
                        q.next() && q.value(0).toInt() == 1) {
                        held_ = true;
                        return;
                    }
                    q.finish();
                    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                }
            }
            QThread::msleep(2);
        }
    }
    ~TJournalHeld() {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    TJournalHeld(const TJournalHeld&) = delete;
    TJournalHeld& operator=(const TJournalHeld&) = delete;

    bool Held() const { return held_; }

  private:
    QString name_ = QStringLiteral("held-journal");
    bool held_ = false;
};

// Whether the PDF printer finished the file: the spooler took the page.
bool Finished(const QString& pdf) {
    QFile file(pdf);
    return file.open(QIODevice::ReadOnly) && file.size() > 16 &&
           (file.seek(file.size() - 16), file.readAll().contains("%%EOF"));
}

TEST(UnfinishedPrint, TheOperatorSaysWhetherAKilledProgramsFormCameOut) {
    for (const bool cameOut : {false, true}) {
        SCOPED_TRACE(cameOut ? "the form came out" : "no form came out");
        TScratchDirectory current;
        QTemporaryDir output;
        const QString pdf = output.filePath(QStringLiteral("printed.pdf"));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(NOTARY_PRINT_CHILD), {pdf});
        ASSERT_TRUE(child.waitForStarted());
        {
            const TJournalHeld journal;
            ASSERT_TRUE(journal.Held()) << "the child never began to print";
            ASSERT_TRUE(QTest::qWaitFor([&] { return Finished(pdf); }, 60000));
            child.kill();
            ASSERT_TRUE(child.waitForFinished());
        }
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

        // Asked as the window opens, before the operator does anything.
        TFormDriver d([cameOut](TRecordingDesktop& desktop) { desktop.AnswerYes = cameOut; });
        ASSERT_EQ(d.Desktop.Questions.size(), 1);
        EXPECT_TRUE(d.Desktop.Questions[0].startsWith(
            ToQString(Messages().UnfinishedPrint).section(u'%', 0, 0)))
            << d.Desktop.Questions[0].toStdString();
        EXPECT_TRUE(d.Desktop.Questions[0].contains(u"2 230 000"))
            << d.Desktop.Questions[0].toStdString();
        ASSERT_TRUE(d.RegisterCaughtUp());
        const auto records = TRegisterStore(RegisterConnectionFromSettings()).All();
        EXPECT_EQ(records.size(), cameOut ? 1u : 0u);
        // Answered once: the next start asks nothing.
        TFormDriver later;
        EXPECT_TRUE(later.Desktop.Questions.isEmpty());
        if (cameOut && !records.empty()) {
            EXPECT_EQ(records[0].NotaryName, u"Каримов А. Б., Х/Р 20208000, ИНН 123456789");
            EXPECT_EQ(records[0].PremiumDisplay, u"2 230 000");
        }
    }
}

// The operator starts the program again while the first window prints (its page with the
// printer's queue, the journal not yet told): the second window asks nothing about that page,
// and the first records it as printed.
TEST(UnfinishedPrint, ASecondWindowLeavesAPrintInProgressAlone) {
    TScratchDirectory current;
    TRegisterJournal first(TRegisterJournal::DefaultPath());
    TPrintingRecord printing(first);
    TPolicyRecord record = Record(u"Каримов А. Б.", "2027-03-20T09:00:00Z");
    record.Uid = "printing-in-the-first-window";
    printing.Begin(record);
    {
        TFormDriver second([](TRecordingDesktop& desktop) { desktop.AnswerYes = false; });
        EXPECT_TRUE(second.Desktop.Questions.isEmpty())
            << second.Desktop.Questions.join(' ').toStdString();
        EXPECT_TRUE(second.Desktop.Errors.isEmpty())
            << second.Desktop.Errors.join(' ').toStdString();
    }
    printing.Printed();
    TFormDriver later;
    EXPECT_TRUE(later.Desktop.Questions.isEmpty());
    ASSERT_TRUE(later.RegisterCaughtUp()) << later.Form->RegisterBacklog->toolTip().toStdString();
    const auto records = TRegisterStore(RegisterConnectionFromSettings()).All();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Uid, record.Uid);
}

// A journal record that cannot be read (a damaged file) is set aside and said on the label's
// tooltip; it holds up neither the start nor the prints after it.
TEST(UnfinishedPrint, AnUnreadableJournalRecordIsSetAsideAndHoldsUpNothing) {
    { TRegisterJournal journal(TRegisterJournal::DefaultPath()); }
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
        db.setDatabaseName(TRegisterJournal::DefaultPath());
        ASSERT_TRUE(db.open());
        for (const int state : {0, 1}) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO journal (state, queued_at, record) "
                                     "VALUES (?, '2027-03-20T09:00:00Z', 'not a record')"));
            q.addBindValue(state);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damage"));
    TScratchDirectory current;
    QTemporaryDir output;
    TFormDriver d;
    EXPECT_TRUE(d.Desktop.Questions.isEmpty()) << d.Desktop.Questions.join(' ').toStdString();
    EXPECT_TRUE(d.Desktop.Errors.isEmpty()) << d.Desktop.Errors.join(' ').toStdString();
    d.Desktop.PdfOutput = output.filePath(QStringLiteral("printed.pdf"));
    d.FillNotary();
    TFormDriver::Choose(d.Form->ComboBox1, 0);
    d.Calculate();
    QTest::mouseClick(d.Form->Button1, Qt::LeftButton);
    EXPECT_TRUE(d.Desktop.Errors.isEmpty()) << d.Desktop.Errors.join(' ').toStdString();
    ASSERT_TRUE(d.RegisterCaughtUp()) << d.Form->RegisterBacklog->toolTip().toStdString();
    EXPECT_EQ(TRegisterStore(RegisterConnectionFromSettings()).All().size(), 1u);
    EXPECT_TRUE(d.Form->RegisterBacklog->toolTip().startsWith(
        ToQString(Messages().JournalSetAside).arg(2).section(u'(', 0, 0)))
        << d.Form->RegisterBacklog->toolTip().toStdString();
}

} // namespace
