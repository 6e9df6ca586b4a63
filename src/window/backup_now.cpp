/*
 * Copies an SQLite register into a chosen folder on a second thread while the calling thread keeps
 * the progress window alive. The two threads share only the percentage done and the stop flag,
 * both atomic. A register on any other driver gets a message and no copy.
 */
#include "backup_now.h"

#include "platform/desktop.h"
#include "platform/qt_conversions.h"
#include "register_store/backup/register_backup.h"
#include "register_store/connection/register_connection.h"
#include "texts/backup_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QProgressDialog>

#include <atomic>
#include <future>

void BackUpNow(QWidget* owner, TDesktop& desktop, TLanguage language,
               const TRegisterConnection& connection) {
    const TBackupTexts& texts = BackupTexts(language);
    if (connection.Driver != u"QSQLITE") {
        desktop.ShowMessage(owner, ToQString(texts.ServerRegister));
        return;
    }
    // An empty path means no folder was picked, and the command ends quietly.
    const QString folder = desktop.ExistingFolder(owner, ToQString(texts.FolderTitle));
    if (folder.isEmpty()) {
        return;
    }
    const QString target = NewBackupPath(folder);
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    QProgressDialog progress(ToQString(texts.Progress).arg(0), ToQString(texts.Cancel), 0, 100,
                             owner);
    progress.setWindowModality(Qt::WindowModal);
    // A copy done within half a second need not flash a window.
    progress.setMinimumDuration(500);
    QObject::connect(&progress, &QProgressDialog::canceled, [&stop] { stop = true; });
    // The copy goes on while the window answers; its end is waited for, whatever the operator
    // does meanwhile.
    std::future<bool> copy = std::async(std::launch::async, [&] {
        // The worker uses this function's locals by reference, so the function must not return
        // before the copy ends. A share of 0.5 is stored as 50.
        return BackUpRegister(
            connection.Database, target,
            [&done](double share) { done = static_cast<int>(share * 100); }, stop);
    });
    while (copy.wait_for(std::chrono::milliseconds(30)) != std::future_status::ready) {
        progress.setValue(done);
        progress.setLabelText(ToQString(texts.Progress).arg(done.load()));
        QCoreApplication::processEvents();
    }
    // An exception thrown in the worker comes out here, on the calling thread.
    const bool made = copy.get();
    progress.reset();
    if (made) {
        desktop.ShowMessage(owner, ToQString(texts.Made).arg(QDir::toNativeSeparators(target)));
    }
}
