#include "register_session.h"

#include "platform/desktop.h"
#include "platform/error_guard.h"
#include "platform/qt_conversions.h"
#include "register/print_time.h"
#include "register_store/backup/automatic_backups.h"
#include "register_store/connection/register_calls.h"
#include "register_store/journal/register_delivery.h"
#include "register_store/journal/register_journal.h"
#include "register_store/schema/sort_index_making.h"
#include "register_store/stock/form_stock_calls.h"
#include "texts/backup_texts.h"
#include "texts/messages.h"
#include "texts/recovery_texts.h"

#include <QDir>
#include <QStringList>
#include <QTimer>

#include <stdexcept>

namespace {

// Whether the office keeps forms, as the register last said, beside the register's settings.
const QString kKeepsStockKey = QStringLiteral("KeepsStock");

} // namespace

TRegisterSession::TRegisterSession(TDesktop& desktop, QWidget* window)
    : desktop_(desktop), window_(window) {}

// Defined here because unique_ptr needs the complete types of what it owns in order to delete
// them, and the includes above supply them.
TRegisterSession::~TRegisterSession() = default;

void TRegisterSession::OpenRegister() {
    TRegisterConnection connection;
    try {
        connection = RegisterConnectionFromSettings();
    } catch (const TRegisterSettingRefused& e) {
        journalProblem_ = QString::fromUtf8(e.what());
        throw;
    }
    if (connection.Driver == u"QSQLITE") {
        try {
            recovery_ =
                RecoverRegisterAtStart(desktop_, window_, connection, BackupFolder(connection));
        } catch (const TRegisterError& e) {
            recovery_ = TRegisterRecovery::LeftClosed;
            connection.MustExist = true;
            desktop_.ShowError(window_, QString::fromUtf8(e.what()));
        }
    }
    register_ = std::make_unique<TRegisterCalls>(connection);
    stock_ = std::make_unique<TFormStockCalls>(*register_);
    if (connection.Driver == u"QSQLITE") {
        backups_ =
            std::make_unique<TAutomaticBackups>(connection.Database, BackupFolder(connection));
        backups_->Finished = [this] {
            QMetaObject::invokeMethod(
                this, [this] { TellBacklogChanged(); }, Qt::QueuedConnection);
        };
        backups_->AtStart();
    }
}

void TRegisterSession::OpenJournal(const QString& path) {
    try {
        journal_ = std::make_unique<TRegisterJournal>(path);
    } catch (const TRegisterError& e) {
        journalProblem_ = QString::fromUtf8(e.what());
        throw;
    }
    const TRegisterConnection& connection = register_->Connection();
    delivery_ = std::make_unique<TRegisterDelivery>(*journal_, connection);
    delivery_->Changed = [this] { TellBacklogChanged(); };
    delivery_->OnDelivered = [this] {
        if (RecordsDelivered) {
            RecordsDelivered();
        }
    };
    delivery_->OnRefilled = [this](const TRegisterDelivery::TRefill& refill) {
        if (recovery_ == TRegisterRecovery::Restored) {
            recovery_ = TRegisterRecovery::None;
            desktop_.ShowMessage(
                window_, ToQString(RecoveryTexts(MessageLanguage()).CameBack).arg(refill.Given));
        }
        if (refill.Given > 0 && RecordsDelivered) {
            RecordsDelivered();
        }
    };
    sortIndexes_ = std::make_unique<TSortIndexMaking>(connection);
    upgradeLook_ = new QTimer(this);
    upgradeLook_->setInterval(250);
    connect(upgradeLook_, &QTimer::timeout, this, &TRegisterSession::TellBacklogChanged);
    register_->UpgradeChanged = [this] { TellBacklogChanged(); };
    // What was said last is what holds until the register answers now.
    keepsStock_ = RegisterSettings().value(kKeepsStockKey, false).toBool();
    AskKeepsStockLater();
    RunGuarded(desktop_, window_, [this] { AskAboutUnfinishedPrints(); });
}

TRegisterJournal& TRegisterSession::Journal() {
    if (!journal_) {
        throw std::runtime_error(journalProblem_.toStdString());
    }
    return *journal_;
}

void TRegisterSession::Deliver() {
    if (delivery_) {
        delivery_->Wake();
    }
}

// Kept in the settings as well, since OpenJournal starts from that value before the register has
// answered.
void TRegisterSession::RememberKeepsStock(bool keeps) {
    keepsStock_ = keeps;
    RegisterSettings().setValue(kKeepsStockKey, keeps);
}

// The answer arrives through the callback, so keepsStock_ holds the earlier value until then.
void TRegisterSession::AskKeepsStockLater() {
    stock_->KeepsStockLater([this](bool keeps) { RememberKeepsStock(keeps); });
}

void TRegisterSession::DeliverBeforeClosing() {
    if (delivery_) {
        delivery_->DeliverWithin(std::chrono::seconds(3));
    }
}

void TRegisterSession::BackUpBeforeClosing() {
    if (backups_) {
        backups_->AtClosing();
    }
}

// Without a delivery there is nothing to show: the journal could not be opened, which was said.
void TRegisterSession::TellBacklogChanged() {
    // Backlog uses the delivery and the journal unchecked, and a backup may finish before they
    // exist; this test keeps the window from being prompted too early.
    if (BacklogChanged && delivery_) {
        BacklogChanged();
    }
}

// Only about what a program no longer running left: a page another window is printing now is
// that window's to record.
void TRegisterSession::AskAboutUnfinishedPrints() {
    for (const TJournalEntry& entry : journal_->AbandonedEntries()) {
        const TPolicyRecord& r = entry.Record;
        const QString question =
            ToQString(Messages().UnfinishedPrint)
                .arg(QString::fromStdString(ShortLocalTime(r.PrintedAtUtc, LocalUtcOffsets())),
                     ToQString(r.Printer), ToQString(r.NotaryName), ToQString(r.PremiumDisplay));
        // Yes marks the entry as printed, no drops it from the journal; either way it is settled
        // before the abandoned claims are released and the delivery is woken.
        if (desktop_.Ask(window_, question)) {
            journal_->Printed(entry.Seq);
        } else {
            journal_->Forget(entry.Seq);
        }
    }
    journal_->ReleaseAbandonedClaims();
    delivery_->Wake();
}

TBacklogShown TRegisterSession::Backlog() {
    TJournalBacklog backlog;
    try {
        backlog = delivery_->Backlog();
    } catch (const TRegisterError& e) {
        return {ToQString(Messages().JournalUnavailable)
                    .arg(QDir::toNativeSeparators(journal_->Path()), QString::fromUtf8(e.what())),
                std::nullopt};
    }
    if (const std::optional<TUpgradeProgress> upgrade = register_->Upgrade()) {
        if (!upgradeLook_->isActive()) {
            upgradeLook_->start();
        }
        return {UpgradeText(*upgrade), ToQString(Messages().RegisterUpgradingNote)};
    }
    upgradeLook_->stop();
    QStringList problems;
    if (!delivery_->Problem().isEmpty()) {
        problems << ToQString(Messages().DeliveryProblem)
                        .arg(register_->Connection().Name(), delivery_->Problem());
    }
    if (backlog.SetAside > 0) {
        problems << ToQString(Messages().JournalSetAside)
                        .arg(backlog.SetAside)
                        .arg(QDir::toNativeSeparators(journal_->Path()));
    }
    if (backups_) {
        if (const QString failed = backups_->Problem(); !failed.isEmpty()) {
            problems << ToQString(BackupTexts(MessageLanguage()).AutomaticFailed).arg(failed);
        }
    }
    if (const auto& refill = delivery_->LastRefill(); refill && refill->Given > 0) {
        problems << ToQString(RecoveryTexts(MessageLanguage()).Refilled)
                        .arg(QString::fromStdString(
                            ShortLocalTime(refill->AtUtc.toStdString(), LocalUtcOffsets())))
                        .arg(refill->Given);
    }
    for (const TRefusedEntry& refused : backlog.Refused) {
        problems << ToQString(Messages().DeliveryRefused)
                        .arg(register_->Connection().Name(),
                             QString::fromStdString(
                                 ShortLocalTime(refused.PrintedAtUtc, LocalUtcOffsets())),
                             ToQString(refused.NotaryName), refused.Reason,
                             QDir::toNativeSeparators(journal_->Path()));
    }
    TBacklogShown shown{{}, problems.join(u'\n')};
    if (backlog.Count > 0) {
        shown.Text =
            ToQString(Messages().DeliveryBacklog)
                .arg(backlog.Count)
                .arg(QString::fromStdString(ShortLocalTime(backlog.OldestUtc, LocalUtcOffsets())));
    } else if (!backlog.Refused.empty()) {
        shown.Text = ToQString(Messages().DeliveryRefusedCount).arg(backlog.Refused.size());
    }
    return shown;
}
