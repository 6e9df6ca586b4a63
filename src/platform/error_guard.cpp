#include "error_guard.h"

#include "desktop.h"

#include <exception>

void RunGuarded(TDesktop& desktop, QWidget* owner, const std::function<void()>& handler) {
    QString message;
    try {
        handler();
        return;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    desktop.ShowError(owner, ErrorBoxText(message));
}

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.') {
        return message + u'.';
    }
    return message;
}
