// The delivery's look at whether the register still holds what this workstation gave it, and the
// refill of a register that lost some.
#include "register_delivery.h"

#include "form_stock/form_number.h"
#include "register_store/connection/acting_user.h"
#include "register_store/connection/sql_statements.h"
#include "register_store/stock/form_stock_store.h"

#include <QMetaObject>

#include <algorithm>

namespace {

// Records given again in one call on the register's thread.
constexpr std::size_t kRefillBatch = 50;

// A form the record was printed on is taken from the restored stock again, for this record: the
// stock the register was restored with still has it, and would give it to the next policy.
void TakeItsForm(TRegisterStore& store, const TPolicyRecord& record) {
    const std::optional<TFormNumber> number = ParseFormNumber(record.FormNumber);
    if (!number) {
        return;
    }
    try {
        TFormStockStore(store).Claim(record.FormSeries, *number, record.IssueDate, record.Uid);
    } catch (const TStockError&) {
        // Never received into the stock, or issued since to another policy: the record goes in
        // as it was printed, and AddKeepingEveryPrint sees to a number that is taken.
    }
}

} // namespace

void TRegisterDelivery::CheckRegisterHolds() {
    if (looking_) {
        return;
    }
    std::vector<std::string> uids;
    try {
        for (const TPolicyRecord& record :
             journal_.LatestDelivered(kAskedAbout, connection_.Name())) {
            if (!record.Uid.empty()) {
                uids.push_back(record.Uid);
            }
        }
    } catch (const TRegisterError&) {
        // The journal's own trouble is the delivery's to tell; the look waits for the next hour.
        return;
    }
    if (uids.empty()) {
        return;
    }
    looking_ = true;
    const std::uint64_t look = ++lookNumber_;
    thread_->PostOpening([replies = replies_, self = this, look,
                          uids = std::move(uids)](const TStoreThread::TOpen& store) {
        std::vector<std::string> lacking;
        std::optional<QString> failure;
        try {
            lacking = store().Lacking(uids);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        replies->Send([self, look, lacking = std::move(lacking), failure] {
            if (failure) {
                self->LookFailed(look, *failure);
            } else {
                self->Looked(look, lacking);
            }
        });
    });
}

void TRegisterDelivery::Looked(std::uint64_t look, const std::vector<std::string>& lacking) {
    if (look != lookNumber_ || !looking_) {
        return;
    }
    if (lacking.empty()) {
        looking_ = false;
        if (OnRefilled) {
            OnRefilled({.Given = 0, .AtUtc = UtcNow()});
        }
        return;
    }
    try {
        refilling_ = journal_.AllDelivered(connection_.Name());
    } catch (const TRegisterError& e) {
        LookFailed(look, QString::fromUtf8(e.what()));
        return;
    }
    RefillFrom(look, 0);
}

void TRegisterDelivery::RefillFrom(std::uint64_t look, std::size_t from) {
    if (from >= refilling_.size()) {
        looking_ = false;
        refilling_.clear();
        // What a refill cut short gave counts with the one that ends it.
        lastRefill_ = TRefill{.Given = given_, .AtUtc = UtcNow()};
        given_ = 0;
        if (OnRefilled) {
            OnRefilled(*lastRefill_);
        }
        TellChanged();
        return;
    }
    const std::size_t to = std::min(refilling_.size(), from + kRefillBatch);
    std::vector<TPolicyRecord> batch(refilling_.begin() + static_cast<std::ptrdiff_t>(from),
                                     refilling_.begin() + static_cast<std::ptrdiff_t>(to));
    thread_->PostOpening([replies = replies_, self = this, look, to,
                          batch = std::move(batch)](const TStoreThread::TOpen& open) mutable {
        int given = 0;
        std::optional<QString> failure;
        try {
            TRegisterStore& store = open();
            for (TPolicyRecord& record : batch) {
                // A record with no uid cannot be told from one the register holds.
                if (record.Uid.empty() || store.Lacking({record.Uid}).empty()) {
                    continue;
                }
                TakeItsForm(store, record);
                try {
                    given += AddKeepingEveryPrint(store, record, TRecordedAs::RestoredFromJournal)
                                 ? 1
                                 : 0;
                } catch (const TStatementFailed& e) {
                    if (!e.DataRefused()) {
                        throw;
                    }
                    // The register took it once; one it refuses now holds up none after it.
                }
            }
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        replies->Send([self, look, to, given, failure] {
            if (look != self->lookNumber_ || !self->looking_) {
                return;
            }
            self->given_ += given;
            if (failure) {
                self->LookFailed(look, *failure);
            } else {
                self->RefillFrom(look, to);
            }
        });
    });
}

void TRegisterDelivery::LookFailed(std::uint64_t look, const QString& reason) {
    if (look != lookNumber_ || !looking_) {
        return;
    }
    looking_ = false;
    refilling_.clear();
    // The delivery says what is wrong with the register; the look is made again once it may
    // answer.
    if (!reason.isEmpty() && problem_.isEmpty()) {
        problem_ = reason;
        TellChanged();
    }
    QTimer::singleShot(kLongestWait, this, [this] { CheckRegisterHolds(); });
}
