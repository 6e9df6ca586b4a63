// The register menu's backup as the operator meets it: the register copied into a folder picked
// for it, said where it went; nothing when the picking is cancelled; the menu in both languages.
#include "window/form_driver.h"

#include "register_store/connection/register_connection.h"
#include "register_store/store_fixture.h"
#include "support/file_mode.h"
#include "support/own_register.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The copy is looked for by its name pattern, compared with the message word for word, then opened
// as a database, so a truncated or misplaced file fails even when the operator is told that it
// worked.
TEST(BackupMenu, TheRegisterIsCopiedIntoThePickedFolderAndTheOperatorToldWhere) {
    const TOwnRegister own;
    TFormDriver d;
    const QString registerFile = RegisterConnectionFromSettings().Database;
    // The register is made as the window first asks it something.
    ASSERT_TRUE(
        QTest::qWaitFor([&registerFile] { return QFileInfo::exists(registerFile); }, 10000));

    // No folder has been handed to Desktop yet, so this trigger stands for a picking that was
    // cancelled. It comes first on purpose: the comparison with a one-message list further down
    // would also show a message left over from here.
    d.Form->BackupItem->trigger();
    EXPECT_TRUE(d.Desktop.Messages.isEmpty());

    const QTemporaryDir picked;
    d.Desktop.Folder = picked.path();
    d.Form->BackupItem->trigger();
    const QStringList copies =
        QDir(picked.path()).entryList({QStringLiteral("register-*.sqlite")}, QDir::Files);
    // Must stop the test on failure, because copies[0] is read next and an empty list has no such
    // element.
    ASSERT_EQ(copies.size(), 1) << QDir(picked.path()).entryList().join(u' ').toStdString();
    const QString copy = QDir(picked.path()).filePath(copies[0]);
    EXPECT_EQ(d.Desktop.Messages,
              QStringList{QStringLiteral("Реестрнинг захира нусхаси сақланди:\n") +
                          QDir::toNativeSeparators(copy)});
    // Octal 0600 is read and write for the owner and nothing for group or others.
    EXPECT_EQ(FileMode(copy), 0600);
    TRegisterConnection copied;
    copied.Database = copy;
    const TDirectConnection check(copied);
    // SQLite answers the single word "ok" when it finds the database well formed, and otherwise a
    // description of what is broken.
    EXPECT_EQ(check.Value(QStringLiteral("PRAGMA integrity_check")).toString(), u"ok");
    EXPECT_TRUE(d.Desktop.Errors.isEmpty()) << d.Desktop.Errors.join(u'|').toStdString();
}

TEST(BackupMenu, TheRegisterMenuSpeaksTheWindowsLanguage) {
    TFormDriver d;
    // Reads the texts anew at each call, so the same lambda serves before and after the switch.
    const auto items = [&d] {
        return QStringList{d.Form->RegisterMenu->title(), d.Form->RegisterItem->text(),
                           d.Form->BackupItem->text()};
    };
    EXPECT_EQ(items(), (QStringList{QStringLiteral("Реестр"), QStringLiteral("Реестрни очиш"),
                                    QStringLiteral("Захира нусха")}));
    // The enumerator doubles as the index in the language list, so the order of TLanguage and of
    // the list entries must stay the same.
    TFormDriver::Choose(d.Form->ComboBox2, static_cast<int>(TLanguage::Russian));
    EXPECT_EQ(items(), (QStringList{QStringLiteral("Реестр"), QStringLiteral("Открыть реестр"),
                                    QStringLiteral("Резервная копия")}));
}

} // namespace
