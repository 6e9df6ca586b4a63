#include "register_delivery.h"

#include "platform/qt_conversions.h"
#include "register_store/connection/sql_statements.h"
#include "register_store/stock/form_stock_store.h"
#include "texts/messages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <algorithm>

namespace {

constexpr std::chrono::milliseconds kFirstWait{1000};

} // namespace

bool AddKeepingEveryPrint(TRegisterStore& store, TPolicyRecord& record, TRecordedAs as) {
    try {
        return store.Add(record, as);
    } catch (const TStatementFailed& failure) {
        if (!failure.UniqueViolation() || record.FormNumber.empty()) {
            throw;
        }
    }
    const std::u16string note =
        FormatText(Messages().FormNumberTakenNote, {record.FormSeries, record.FormNumber});
    record.Note = record.Note.empty() ? note : record.Note + u"; " + note;
    record.FormSeries.clear();
    record.FormNumber.clear();
    return store.Add(record, as);
}

TRegisterDelivery::TRegisterDelivery(TRegisterJournal& journal, TRegisterConnection connection)
    : journal_(journal), connection_(std::move(connection)),
      thread_(std::make_unique<TStoreThread>(connection_)), wait_(kFirstWait) {
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, [this] { DeliverNext(); });
    watchdog_.setInterval(1000);
    connect(&watchdog_, &QTimer::timeout, this, [this] { CheckAnswering(); });
    watchdog_.start();
    look_.setInterval(kLookEvery);
    connect(&look_, &QTimer::timeout, this, [this] { CheckRegisterHolds(); });
    look_.start();
    // What an earlier run printed and could not deliver goes first; then the register is asked
    // whether it still holds what went before.
    QMetaObject::invokeMethod(
        this,
        [this] {
            DeliverNext();
            CheckRegisterHolds();
        },
        Qt::QueuedConnection);
}

TRegisterDelivery::~TRegisterDelivery() {
    replies_->Close();
}

void TRegisterDelivery::Wake() {
    wait_ = kFirstWait;
    retry_.stop();
    DeliverNext();
    TellChanged();
}

TJournalBacklog TRegisterDelivery::Backlog() {
    return journal_.Backlog();
}

void TRegisterDelivery::DeliverWithin(std::chrono::milliseconds limit) {
    DeliverNext();
    const QDeadlineTimer deadline(limit);
    // A register that failed is not waited for: its records wait in the journal.
    const auto waiting = [this] {
        try {
            return inFlight_ ||
                   (problem_.isEmpty() && (Backlog().Count > 0 || journal_.NextToRelease()));
        } catch (const TRegisterError&) {
            return false;
        }
    };
    while (!deadline.hasExpired() && waiting()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(5);
    }
}

void TRegisterDelivery::DeliverNext() {
    if (inFlight_) {
        return;
    }
    std::optional<TJournalClaim> release;
    std::optional<TJournalEntry> next;
    try {
        release = journal_.NextToRelease();
        if (!release) {
            next = journal_.NextToDeliver();
        }
    } catch (const TRegisterError& e) {
        Failed(attempt_, QString::fromUtf8(e.what()));
        return;
    }
    if (release) {
        Release(std::move(*release));
    } else if (next) {
        Deliver(std::move(*next));
    }
}

void TRegisterDelivery::Release(TJournalClaim claim) {
    inFlight_ = true;
    const std::uint64_t attempt = ++attempt_;
    thread_->PostOpening([replies = replies_, self = this, attempt,
                          claim = std::move(claim)](const TStoreThread::TOpen& store) {
        std::optional<QString> failure;
        try {
            TFormStockStore(store()).Release({claim.Series, claim.Number, claim.Uid});
        } catch (const TStockError&) {
            // The register holds the form for none of this claim's: nothing to take back.
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        replies->Send([self, attempt, uid = claim.Uid, failure] {
            if (failure) {
                self->Failed(attempt, *failure);
            } else {
                self->Released(attempt, uid);
            }
        });
    });
}

void TRegisterDelivery::Deliver(TJournalEntry next) {
    inFlight_ = true;
    const std::uint64_t attempt = ++attempt_;
    const std::int64_t seq = next.Seq;
    // The delivery is reached only through the channel, on its own thread, while it lives.
    thread_->PostOpening(
        [replies = replies_, self = this, attempt, seq,
         record = std::move(next.Record)](const TStoreThread::TOpen& store) mutable {
            std::optional<QString> failure;
            bool refused = false;
            try {
                AddKeepingEveryPrint(store(), record);
            } catch (const TStatementFailed& e) {
                failure = QString::fromUtf8(e.what());
                refused = e.DataRefused();
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
            replies->Send([self, attempt, seq, failure, refused] {
                if (refused) {
                    self->Refused(attempt, seq, *failure);
                } else if (failure) {
                    self->Failed(attempt, *failure);
                } else {
                    self->Delivered(attempt, seq);
                }
            });
        });
}

void TRegisterDelivery::Delivered(std::uint64_t attempt, std::int64_t seq) {
    // The register has it; if the journal cannot forget it, tried again, its uid keeps it from
    // going in twice.
    if (!Answered(attempt, [&] { journal_.Delivered(seq, connection_.Name()); })) {
        return;
    }
    if (OnDelivered) {
        OnDelivered();
    }
    DeliverNext();
}

void TRegisterDelivery::Refused(std::uint64_t attempt, std::int64_t seq, const QString& reason) {
    if (Answered(attempt, [&] { journal_.Refused(seq, reason); })) {
        DeliverNext();
    }
}

void TRegisterDelivery::Released(std::uint64_t attempt, const std::string& uid) {
    // Taken back again, the form is found in stock already.
    if (Answered(attempt, [&] { journal_.Released(uid); })) {
        DeliverNext();
    }
}

bool TRegisterDelivery::Answered(std::uint64_t attempt, const std::function<void()>& noteIt) {
    if (attempt != attempt_) {
        return false;
    }
    inFlight_ = false;
    try {
        noteIt();
    } catch (const TRegisterError& e) {
        Failed(attempt, QString::fromUtf8(e.what()));
        return false;
    }
    wait_ = kFirstWait;
    problem_.clear();
    TellChanged();
    return true;
}

void TRegisterDelivery::Failed(std::uint64_t attempt, const QString& reason) {
    if (attempt != attempt_) {
        return;
    }
    inFlight_ = false;
    problem_ = reason;
    retry_.start(wait_);
    wait_ = std::min(wait_ * 2, kLongestWait);
    TellChanged();
}

void TRegisterDelivery::CheckAnswering() {
    if ((!inFlight_ && !looking_) || thread_->Busy() < kUnanswered) {
        return;
    }
    // The thread is left to its call; whatever that call did, the record is tried again, and the
    // register is looked at again later.
    thread_->Abandon();
    thread_ = std::make_unique<TStoreThread>(connection_);
    if (looking_) {
        LookFailed(lookNumber_, {});
    }
    if (!inFlight_) {
        return;
    }
    Failed(attempt_,
           ToQString(Messages().RegisterNotAnswering)
               .arg(connection_.Name())
               .arg(std::chrono::duration_cast<std::chrono::seconds>(kUnanswered).count()));
}

void TRegisterDelivery::TellChanged() {
    if (Changed) {
        Changed();
    }
}
