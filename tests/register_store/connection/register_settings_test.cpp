// What the register's settings may say, whose the register's files are, and who the register
// says acts.
#include "platform/qt_conversions.h"
#include "register_store/journal/register_journal.h"
#include "register_store/store_fixture.h"
#include "support/environment.h"
#include "support/file_mode.h"
#include "support/register_conf.h"
#include "texts/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// A setting that names no register the program can use is refused, naming the setting, its
// value and what it takes, in the window's language; the register is never quietly another.
TEST(RegisterSettings, OnesThatNameNoUsableRegisterAreRefusedNamingThem) {
    const struct {
        const char* File;
        const char *Key, *Value;
        std::u16string_view TMessageTexts::*Takes;
    } cases[] = {
        {"[General]\nDriver=qpsql\n", "Driver", "qpsql", &TMessageTexts::KnownDrivers},
        {"[General]\nDriver=QMYSQL\n", "Driver", "QMYSQL", &TMessageTexts::KnownDrivers},
        {"[General]\nDriver=QPSQL\nPort=abc\n", "Port", "abc", &TMessageTexts::PortNumber},
        {"[General]\nDriver=QPSQL\nPort=0\n", "Port", "0", &TMessageTexts::PortNumber},
        {"[General]\nDriver=QPSQL\nPort=65536\n", "Port", "65536", &TMessageTexts::PortNumber},
        {"[General]\nDriver=QPSQL\nPort=5432x\n", "Port", "5432x", &TMessageTexts::PortNumber},
        {"[General]\nDriver=QPSQL\nSslMode=disable port=5433 user=notary_owner\n", "SslMode",
         "disable port=5433 user=notary_owner", &TMessageTexts::SslModes},
        {"[General]\nDriver=QPSQL\nSslMode=Require\n", "SslMode", "Require",
         &TMessageTexts::SslModes},
        {"[General]\nDriver=QPSQL\nHost=db1,db2\n", "Host", "db1,db2", &TMessageTexts::OneValue},
        {"[General]\nDriver=QPSQL\nHost=\"db1,db2\"\n", "Host", "db1,db2", &TMessageTexts::OneHost},
        {"[General]\nDriver=QPSQL\nUser=notary,x\n", "User", "notary,x", &TMessageTexts::OneValue},
    };
    for (const TLanguage language : {TLanguage::Uzbek, TLanguage::Russian}) {
        SetMessageLanguage(language);
        for (const auto& c : cases) {
            const TRegisterConf conf(c.File);
            const TMessageTexts& texts = MessageTexts(language);
            const QString expected =
                ToQString(texts.BadRegisterSetting)
                    .arg(QDir::toNativeSeparators(conf.Path()), QString::fromUtf8(c.Key),
                         QString::fromUtf8(c.Value), ToQString(texts.*c.Takes));
            try {
                const TRegisterConnection read = RegisterConnectionFromSettings();
                ADD_FAILURE() << c.File << " read as " << read.Name().toStdString();
            } catch (const TRegisterSettingRefused& e) {
                EXPECT_EQ(QString::fromUtf8(e.what()), expected) << c.File;
            }
        }
    }
    SetMessageLanguage(TLanguage::Uzbek);
}

// The settings an office writes, and none at all, read as they always have.
TEST(RegisterSettings, TheDocumentedOnesReadAsBefore) {
    {
        const TRegisterConf conf("[General]\nDriver=QPSQL\nHost=db.office.example\nPort=5432\n"
                                 "Database=notary_polis\nUser=notary\nSslMode=require\n");
        const TRegisterConnection c = RegisterConnectionFromSettings();
        EXPECT_EQ(c.Driver, u"QPSQL");
        EXPECT_EQ(c.Name(), u"notary@db.office.example:5432/notary_polis");
        EXPECT_EQ(c.SslMode, u"require");
    }
    {
        const TRegisterConf conf("[General]\nDriver=QPSQL\n");
        const TRegisterConnection c = RegisterConnectionFromSettings();
        EXPECT_EQ(c.Name(), u"@localhost:5432/notary_polis");
        EXPECT_EQ(c.SslMode, u"prefer");
    }
    for (const char* file : {"", "[General]\nDriver=QSQLITE\n"}) {
        const TRegisterConf conf(file);
        const TRegisterConnection c = RegisterConnectionFromSettings();
        EXPECT_EQ(c.Driver, u"QSQLITE") << file;
        EXPECT_EQ(c.Database, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                  QStringLiteral("/register.sqlite"));
    }
}

// The sslmode goes to libpq as one value: words after it are no keywords of their own, so a
// port (or a user) written there does not change where the program connects.
TEST(RegisterSettings, NoValueAddsAKeywordOfItsOwnToTheConnection) {
    const std::optional<TRegisterConnection> postgres = PostgresConnection();
    SKIP_WITHOUT_POSTGRES(postgres);
    TRegisterConnection c = *postgres;
    c.SslMode = QStringLiteral("disable port=%1").arg(c.Port);
    c.Port = 1;
    EXPECT_THROW(TRegisterStore{c}, TRegisterError);
}

TRegisterConnection SqliteAt(const QString& file) {
    TRegisterConnection c;
    c.Database = file;
    return c;
}

// The register and the journal, their folders and every file beside them, are this account's
// alone, whatever the umask: new ones made so, and ones an earlier version left open to others
// closed. A link in the folder is not followed to change what it points to.
TEST(RegisterFiles, AreTheAccountsAloneNewOrLeftOpenBefore) {
    const QTemporaryDir home;
    const QString data = home.filePath(QStringLiteral(".local/share/notary-polis"));
    const QString config = home.filePath(QStringLiteral(".config/notary-polis"));
    const QString outside = home.filePath(QStringLiteral("elsewhere.txt"));
    const QString registerFile = data + QStringLiteral("/register.sqlite");
    const QString journalFile = config + QStringLiteral("/register-journal.sqlite");
    for (const bool earlier : {false, true}) {
        QDir(data).removeRecursively();
        QDir(config).removeRecursively();
        const TUmask openToAll(0);
        if (earlier) {
            {
                TRegisterStore store(SqliteAt(registerFile));
                TRegisterJournal journal(journalFile);
            }
            for (const QString& folder : {data, config}) {
                ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0755), 0);
            }
            for (const QString& file :
                 {registerFile, journalFile, config + QStringLiteral("/register.conf"), outside}) {
                QFile(file).open(QIODevice::Append);
                ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0644), 0);
            }
            ASSERT_TRUE(QFile::link(outside, config + QStringLiteral("/link.conf")));
        }
        ASSERT_EQ(FileMode(registerFile) == 0644, earlier);
        {
            TRegisterStore store(SqliteAt(registerFile));
            TRegisterJournal journal(journalFile);
            TPolicyRecord record = Record(u"Каримов", "2027-03-19T09:00:00Z");
            store.Add(record);
            journal.Printed(journal.BeingPrinted(record));
            const QString why = earlier ? " (left open before)" : " (new)";
            for (const QString& folder : {data, config}) {
                EXPECT_EQ(FileMode(folder), 0700) << folder.toStdString() << why.toStdString();
                const QStringList files =
                    QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
                // The write-ahead log and its index are there while the register is open.
                if (folder == data) {
                    EXPECT_TRUE(files.contains(QStringLiteral("register.sqlite-wal")))
                        << files.join(' ').toStdString();
                }
                for (const QString& file : files) {
                    EXPECT_EQ(FileMode(folder + u'/' + file), 0600)
                        << file.toStdString() << why.toStdString();
                }
            }
        }
        if (earlier) {
            EXPECT_EQ(FileMode(outside), 0644) << "a link was followed";
        }
    }
}

// The operator is the system's account, named with its full name where the account database
// keeps one, and whatever the environment says or does not.
TEST(ActingUser, TheOperatorsNameAsTheSystemKeepsIt) {
    const struct {
        const char *Login, *Gecos, *Shown;
    } cases[] = {
        {"ivanov", "Ivan Ivanov,Room 12,+998 71 000,,", "ivanov (Ivan Ivanov)"},
        {"aziz", "Азиз Каримов", "aziz (Азиз Каримов)"},
        {"root", "root", "root"},
        {"svc", "", "svc"},
        {"svc", ",,,", "svc"},
        {"kiosk", "  Kiosk  ,x", "kiosk (Kiosk)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OperatorName(QString::fromUtf8(c.Login), QString::fromUtf8(c.Gecos)),
                  QString::fromUtf8(c.Shown))
            << c.Login << " " << c.Gecos;
    }
}

TEST(ActingUser, IsTheSystemsAccountWithoutUserOrUsername) {
    const QTemporaryDir dir;
    QFile mine(dir.filePath(QStringLiteral("mine")));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    // The account the system gives the files this process makes.
    const QString login = QFileInfo(mine).owner();
    ASSERT_FALSE(login.isEmpty());
    const TUnsetEnvironment noUser("USER"), noUserName("USERNAME");
    const TActingUser actor = ActingUser();
    const QString name = OperatorName();
    EXPECT_TRUE(actor.User == login || actor.User.startsWith(login + QStringLiteral(" (")))
        << actor.User.toStdString();
    EXPECT_EQ(actor.User, name);
    EXPECT_FALSE(actor.Workstation.isEmpty());
}

} // namespace
