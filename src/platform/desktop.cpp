/*
 * Answers the program's requests to the desktop with Qt's own dialogs, clock and locale. Messages
 * and questions share one helper that centres the box, while the other dialogs are placed by Qt.
 * Message boxes and file dialogs take their caption from the executable's name, so renaming the
 * program renames them.
 */
#include "desktop.h"

#include "qt_conversions.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QScreen>
#include <QUrl>
#include <QWidget>

namespace {

// Qt gives separators as strings, which may be empty or longer than one UTF-16 unit, while the
// settings hold a single char16_t; in both cases the fallback is used.
char16_t SingleCharacter(const QString& text, char16_t fallback) {
    return text.size() == 1 ? text.at(0).unicode() : fallback;
}

} // namespace

std::chrono::year_month_day TQtDesktop::Today() {
    return ToYearMonthDay(QDate::currentDate());
}

TFormatSettings TQtDesktop::FormatSettings() {
    return FormatSettingsOf(QLocale::system());
}

TFormatSettings FormatSettingsOf(const QLocale& locale) {
    return {SingleCharacter(locale.decimalPoint(), u'.'),
            SingleCharacter(locale.groupSeparator(), u',')};
}

namespace {

// No icon, centred on the work area of the screen holding `owner`; the button pressed.
int ExecCentred(QWidget* owner, const QString& text, QMessageBox::StandardButtons buttons,
                QMessageBox::StandardButton byDefault) {
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, buttons, owner);
    box.setDefaultButton(byDefault);
    // The box has not been shown yet, so it must take its final size here for the centring below
    // to use the right rectangle.
    box.adjustSize();
    // Without an owner the primary screen is used; it can be null when no screen is attached, and
    // the box then stays where Qt puts it.
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        // Subtracting the box's own centre turns the work area's centre into a top-left corner:
        // centre (960, 520) and a box centre of (200, 60) give (760, 460).
        box.move(screen->availableGeometry().center() - box.rect().center());
    }
    return box.exec();
}

} // namespace

void TQtDesktop::ShowMessage(QWidget* owner, const QString& text) {
    ExecCentred(owner, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool TQtDesktop::Ask(QWidget* owner, const QString& text) {
    // Only Yes counts as consent; any other result is taken as a refusal.
    return ExecCentred(owner, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

void TQtDesktop::ShowError(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, owner);
    box.exec();
}

bool TQtDesktop::ExecPrintDialog(QPrintDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

bool TQtDesktop::ExecDialog(QDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

QString TQtDesktop::SaveFileName(QWidget* owner, const QString& suggested) {
    return QFileDialog::getSaveFileName(owner, ApplicationTitle(), suggested,
                                        QStringLiteral("CSV (*.csv)"));
}

QString TQtDesktop::OpenFileName(QWidget* owner, const QString& filter) {
    return QFileDialog::getOpenFileName(owner, ApplicationTitle(), QString(), filter);
}

QString TQtDesktop::ExistingFolder(QWidget* owner, const QString& title) {
    return QFileDialog::getExistingDirectory(owner, title);
}

void TQtDesktop::OpenUrl(const QString& address) {
    QDesktopServices::openUrl(QUrl(address));
}

QString ApplicationTitle() {
    // The path comes from the running application object, which must exist before a title is asked
    // for.
    return ApplicationTitleFor(QCoreApplication::applicationFilePath());
}

QString ApplicationTitleFor(const QString& executablePath) {
    const QString name = QFileInfo(executablePath).fileName().section(u'.', 0, 0);
    // A file name that starts with a full stop also ends up empty here, and so gives an empty
    // title.
    if (name.isEmpty()) {
        return name;
    }
    return name.left(1) + name.mid(1).toLower();
}
