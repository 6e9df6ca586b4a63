#pragma once

#include <QString>

#include <functional>

class QWidget;
class TDesktop;

// Runs an event handler so that no exception crosses Qt's event dispatch: an error ends the
// handler and is shown in the error box, and the window carries on with whatever the handler
// had already changed. Every handler of the window runs through here.
void RunGuarded(TDesktop& desktop, QWidget* owner, const std::function<void()>& handler);

// The error box's text: the message, with a full stop added when its last character's code is
// above the full stop's.
QString ErrorBoxText(const QString& message);
