// The SQLite register's backups: a copy taken while records are written is whole and of one
// moment, a copy stopped or failed leaves nothing, and the automatic copies follow the day and
// the register's writes.
#include "register_store/backup/register_backup.h"

#include "register_store/backup/automatic_backups.h"
#include "register_store/connection/register_store.h"
#include "register_store/store_fixture.h"
#include "support/file_mode.h"
#include "support/own_register.h"
#include "texts/backup_texts.h"
#include "texts/messages.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

QString RegisterFile() {
    return RegisterConnectionFromSettings().Database;
}

// The records a copy holds, once its integrity is checked.
qlonglong RecordsIn(const QString& file) {
    TRegisterConnection connection;
    connection.Database = file;
    const TDirectConnection copy(connection);
    EXPECT_EQ(copy.Value(QStringLiteral("PRAGMA integrity_check")).toString(), u"ok");
    return copy.Value(QStringLiteral("SELECT count(*) FROM policies")).toLongLong();
}

void AddOne(std::u16string name) {
    TRegisterStore store(RegisterConnectionFromSettings());
    TPolicyRecord record = Record(std::move(name), "2026-12-16T09:00:00Z");
    store.Add(record);
}

// A register of several megabytes: records with long requisites, copied in one statement.
void Fill(int records) {
    TRegisterStore store(RegisterConnectionFromSettings());
    TPolicyRecord seed = Record(u"Каримов Алишер", "2026-01-01T00:00:00Z");
    seed.NotaryRequisites = LongCyrillic(590);
    store.Add(seed);
    const TDirectConnection direct(RegisterConnectionFromSettings());
    const QSqlError error = direct.Exec(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO policies (printed_at, operator, workstation, printer, language, "
            "base_amount, tariff, territory, term, start_date, end_date, issue_date, notary_name, "
            "notary_requisites, sum_display, premium_display, insurer_name, insurer_address, "
            "status, search_text, sum_tiyin, premium_tiyin) SELECT printed_at, operator, "
            "workstation, printer, language, base_amount, tariff, territory, term, start_date, "
            "end_date, issue_date, notary_name, notary_requisites || i, sum_display, "
            "premium_display, insurer_name, insurer_address, status, search_text || i, sum_tiyin, "
            "premium_tiyin FROM policies, n WHERE id = %2")
            .arg(records - 1)
            .arg(seed.Id));
    ASSERT_EQ(error.type(), QSqlError::NoError) << error.text().toStdString();
}

// Another workstation's program adding records while the copy is taken: the copy ends while it
// writes, holds the register as it stood at one moment, is checked, and is the account's alone.
TEST(RegisterBackup, ACopyTakenWhileRecordsAreWrittenIsWholeAndOfOneMoment) {
    const TOwnRegister own;
    ASSERT_NO_FATAL_FAILURE(Fill(2000));
    const qlonglong before = RecordsIn(RegisterFile());
    std::atomic<int> written{0};
    std::thread writer([&written] {
        TRegisterStore store(RegisterConnectionFromSettings());
        for (int i = 0; i < 300; ++i) {
            TPolicyRecord record = Record(u"Қодиров Бобур", "2026-12-16T09:00:00Z");
            store.Add(record);
            ++written;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    while (written == 0) {
        std::this_thread::yield();
    }
    const QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("copy.sqlite"));
    std::vector<double> shares;
    const std::atomic<bool> stop{false};
    bool made = false;
    EXPECT_NO_THROW(
        made = BackUpRegister(
            RegisterFile(), target, [&shares](double s) { shares.push_back(s); }, stop));
    const int writtenByTheEnd = written;
    writer.join();
    ASSERT_TRUE(made);
    const qlonglong copied = RecordsIn(target);
    EXPECT_GT(copied, before);
    EXPECT_LT(copied, before + 300);
    EXPECT_LT(writtenByTheEnd, 300) << "the copy waited for the writer to end";
    ASSERT_GE(shares.size(), 2u);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end())) << "the copy started over";
    EXPECT_EQ(shares.back(), 1.0);
    EXPECT_EQ(FileMode(target), 0600);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("copy.sqlite")});
}

TEST(RegisterBackup, ACopyStoppedOrFailedLeavesNothing) {
    const TOwnRegister own;
    AddOne(u"Каримов Алишер");
    const QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("copy.sqlite"));
    const std::atomic<bool> stopped{true};
    EXPECT_FALSE(BackUpRegister(RegisterFile(), target, {}, stopped));
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    QFile notARegister(out.filePath(QStringLiteral("notes.sqlite")));
    ASSERT_TRUE(notARegister.open(QIODevice::WriteOnly));
    notARegister.write(QByteArray(8192, 'x'));
    notARegister.close();
    const std::atomic<bool> go{false};
    try {
        BackUpRegister(notARegister.fileName(), target, {}, go);
        ADD_FAILURE() << "copied";
    } catch (const TRegisterError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            ToQString(BackupTexts(MessageLanguage()).Failed).arg(target).section(u'%', 0, 0)))
            << e.what();
    }
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("notes.sqlite")});
}

// Three runs of the program: the first makes the day's copy and the rotation keeps the newest of
// an older day; the second, which adds a record, makes one more at closing, which takes the
// morning's place; the third, which writes nothing, makes none. A file that is not a backup
// stays.
TEST(AutomaticBackups, OneAtTheDaysFirstStartAndOneAtClosingAfterAWrite) {
    const TOwnRegister own;
    AddOne(u"Каримов Алишер");
    const QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("backups"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList older{QStringLiteral("register-2025-01-10-090000.sqlite"),
                            QStringLiteral("register-2025-01-10-100000.sqlite"),
                            QStringLiteral("register-2025-01-10-110000.sqlite"),
                            QStringLiteral("notes.txt")};
    for (const QString& name : older) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Today's, whatever year the test runs in.
    const auto backups = [&folder] {
        QStringList made =
            QDir(folder).entryList({QStringLiteral("register-*")}, QDir::Files, QDir::Name);
        made.removeIf([](const QString& name) { return name.startsWith(u"register-2025-"); });
        return made;
    };
    {
        TAutomaticBackups run(RegisterFile(), folder);
        run.AtStart();
        run.AtClosing();
        EXPECT_EQ(run.Problem(), QString());
    }
    ASSERT_EQ(backups().size(), 1);
    EXPECT_EQ(RecordsIn(QDir(folder).filePath(backups()[0])), 1);
    EXPECT_EQ(FileMode(folder), 0700);
    EXPECT_EQ(FileMode(QDir(folder).filePath(backups()[0])), 0600);
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("register-2025-*"), QStringLiteral("*.txt")},
                                     QDir::Files, QDir::Name),
              (QStringList{older[3], older[2]}));
    const QString morning = backups()[0];
    {
        TAutomaticBackups run(RegisterFile(), folder);
        run.AtStart();
        AddOne(u"Қодиров Бобур");
        run.AtClosing();
        EXPECT_EQ(run.Problem(), QString());
    }
    // Of the day's copies the newest is kept.
    ASSERT_EQ(backups().size(), 1);
    const QString evening = backups()[0];
    EXPECT_NE(evening, morning);
    EXPECT_EQ(RecordsIn(QDir(folder).filePath(evening)), 2);
    {
        TAutomaticBackups run(RegisterFile(), folder);
        run.AtStart();
        run.AtClosing();
    }
    EXPECT_EQ(backups(), QStringList{evening});
}

} // namespace
