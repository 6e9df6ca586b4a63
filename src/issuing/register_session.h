#pragma once

#include "register_recovery.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QWidget;
class TDesktop;
class TAutomaticBackups;
class TFormStockCalls;
class TRegisterCalls;
class TRegisterDelivery;
class TRegisterJournal;
class TSortIndexMaking;

// What the label beside the menu shows of the register: how many printed policies wait to go in
// and since when, or how far an upgrade of the register has got; and what is wrong, for its tip
// (none when the journal cannot be read: the tip stays as it was).
struct TBacklogShown {
    QString Text;
    std::optional<QString> ToolTip;
};

// The register as one run of the program holds it, from start to closing: the calls on the
// register the settings name and on its forms' stock, the workstation's journal of what it prints
// and the journal's delivery into the register, and the sort indexes a large register is still
// to get. Nothing here waits for the register: its calls and the delivery run on threads of their
// own.
class TRegisterSession : public QObject {
  public:
    TRegisterSession(TDesktop& desktop, QWidget* window);
    ~TRegisterSession() override;
    TRegisterSession(const TRegisterSession&) = delete;
    TRegisterSession& operator=(const TRegisterSession&) = delete;

    // Opens the calls on the register the settings name and on its stock, and begins the day's
    // backup of an SQLite register that has none yet. An SQLite register found lost or damaged
    // is first set aside and, as the operator chooses, restored from its newest sound backup or
    // begun anew; the journal then refills it and the operator is told how many records came
    // back. Throws
    // TRegisterSettingRefused naming the setting; the session then holds no register, and page
    // one refuses with that reason.
    void OpenRegister();
    // Opens this account's journal and its delivery, asks the operator about each policy a run
    // that ended mid-print sent, and starts delivering. Throws TRegisterError when the journal
    // cannot be opened; page one then refuses with that reason, as its policy would go
    // unrecorded.
    void OpenJournal(const QString& path);

    bool HasRegister() const { return register_ != nullptr; }
    TRegisterCalls& Register() { return *register_; }
    TFormStockCalls& Stock() { return *stock_; }
    // The journal, or std::runtime_error saying why there is none.
    TRegisterJournal& Journal();
    bool Delivering() const { return delivery_ != nullptr; }
    // Delivers what waits now rather than at the next try, when there is a delivery.
    void Deliver();

    // Whether the office keeps forms, as the register last said (kept in the settings from one
    // run to the next).
    bool KeepsStock() const { return keepsStock_; }
    void RememberKeepsStock(bool keeps);
    // Asks the register again, answered through the event loop.
    void AskKeepsStockLater();

    // Only once delivering.
    TBacklogShown Backlog();
    // Called whenever what Backlog shows may have changed.
    std::function<void()> BacklogChanged;
    // Called after a record went into the register.
    std::function<void()> RecordsDelivered;

    // As the program closes: what was printed goes into the register, if it answers within a
    // few seconds; what does not waits for the next start.
    void DeliverBeforeClosing();
    // Then, on an SQLite register written while the program ran, the day's backup; waits for it.
    void BackUpBeforeClosing();

  private:
    void AskAboutUnfinishedPrints();
    void TellBacklogChanged();

    TDesktop& desktop_;
    QWidget* window_;
    std::unique_ptr<TRegisterCalls> register_;
    std::unique_ptr<TFormStockCalls> stock_;
    bool keepsStock_ = false;
    std::unique_ptr<TRegisterJournal> journal_;
    // Why there is no journal, when it could not be opened.
    QString journalProblem_;
    std::unique_ptr<TRegisterDelivery> delivery_;
    std::unique_ptr<TSortIndexMaking> sortIndexes_;
    // An SQLite register's automatic backups; none for the office's server.
    std::unique_ptr<TAutomaticBackups> backups_;
    // What the start did about a lost or damaged register: once restored, the operator is told
    // what the journal gave it back.
    TRegisterRecovery recovery_ = TRegisterRecovery::None;
    // Looks at an upgrade's progress every moment while one runs.
    QTimer* upgradeLook_ = nullptr;
};
