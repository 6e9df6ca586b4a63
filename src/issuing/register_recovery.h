#pragma once

#include <QString>

class QWidget;
class TDesktop;
struct TRegisterConnection;

// What the start did about the workstation's SQLite register.
enum class TRegisterRecovery {
    // Sound, or never had: opened as it is.
    None,
    // Lost or damaged, and put back from a backup or begun anew: the journal is to refill it.
    Restored,
    // Lost or damaged, and the operator chose to leave it: it stays out of reach this run, as a
    // server that is away, and what is printed waits in the journal.
    LeftClosed,
};

// Checks the register's file at start. A damaged one is set aside (never deleted or written over)
// and the operator, told what was found, is offered the newest backup that passes its check, or
// a new register when there is none. `connection` is kept from making a file anew where the
// register was while it is not restored. Throws TRegisterError when the file cannot be set aside
// or the backup not put back; the register then stays out of reach too.
TRegisterRecovery RecoverRegisterAtStart(TDesktop& desktop, QWidget* window,
                                         TRegisterConnection& connection,
                                         const QString& backupFolder);
