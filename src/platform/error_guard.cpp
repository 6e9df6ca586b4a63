/*
 * Turns an exception leaving a handler into one error box, with the text taken from the exception
 * or, for a type not derived from std::exception, from the stored messages.
 */
#include "error_guard.h"

#include "desktop.h"
#include "qt_conversions.h"
#include "texts/messages.h"

#include <exception>

void RunGuarded(TDesktop& desktop, QWidget* owner, const std::function<void()>& handler) {
    QString message;
    try {
        handler();
        // Success leaves here, so the code after the try runs only once something was thrown.
        return;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = ToQString(Messages().UnknownError);
    }
    desktop.ShowError(owner, ErrorBoxText(message));
}

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.') {
        return message + u'.';
    }
    return message;
}
