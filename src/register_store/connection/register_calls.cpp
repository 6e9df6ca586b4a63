#include "register_calls.h"

#include "platform/qt_conversions.h"
#include "texts/messages.h"

TRegisterCalls::TRegisterCalls(TRegisterConnection connection)
    : connection_(std::move(connection)), thread_(std::make_unique<TStoreThread>(connection_)),
      upgradeWatch_(connection_.Name(),
                    [replies = replies_, self = this](const std::optional<TUpgradeProgress>&) {
                        // UpgradeChanged is tested on delivery, so it may be set after
                        // construction.
                        replies->Send([self] {
                            if (self->UpgradeChanged) {
                                self->UpgradeChanged();
                            }
                        });
                    }) {}

TRegisterCalls::~TRegisterCalls() {
    // Replies hold a bare pointer to this object, so the channel closes before any member is
    // destroyed.
    replies_->Close();
}

void TRegisterCalls::ThrowWhileUpgrading() {
    if (const std::optional<TUpgradeProgress> upgrade = Upgrade()) {
        answering_ = false;
        throw TRegisterUpgrading(UpgradeText(*upgrade).toStdString());
    }
}

void TRegisterCalls::LeaveUnanswered(std::chrono::milliseconds waited) {
    // An upgrade may have begun since Wait's first check; throwing here keeps its thread from
    // being abandoned.
    ThrowWhileUpgrading();
    thread_->Abandon();
    thread_ = std::make_unique<TStoreThread>(connection_);
    answering_ = false;
    // Shown in seconds with two significant digits: 2000 ms reads "2", 1500 ms "1.5".
    throw TRegisterError(
        ToQString(Messages().RegisterNotAnswering)
            .arg(connection_.Name())
            .arg(QString::number(static_cast<double>(waited.count()) / 1000, 'g', 2))
            .toStdString());
}

TRegisterPage TRegisterCalls::Page(const TRegisterQuery& query,
                                   const std::optional<TPageKey>& after, std::size_t limit) {
    // Captured by value, since after a timeout the call can outlive the caller's arguments.
    return Wait(
        [query, after, limit](TRegisterStore& store) { return store.Page(query, after, limit); });
}

TRegisterTotals TRegisterCalls::Totals(const TRegisterQuery& query) {
    return Wait([query](TRegisterStore& store) { return store.Totals(query); });
}

TPolicyRecord TRegisterCalls::Edit(const TPolicyRecord& edited, TRecordField field,
                                   const TFormMove& move) {
    return Wait(
        [edited, field, move](TRegisterStore& store) { return store.Edit(edited, field, move); });
}

std::vector<TRecordChange> TRegisterCalls::History(std::int64_t id) {
    return Wait([id](TRegisterStore& store) { return store.History(id); });
}

std::optional<TPolicyRecord> TRegisterCalls::LatestOf(const std::u16string& notaryName) {
    return Wait([notaryName](TRegisterStore& store) { return store.LatestOf(notaryName); });
}

std::optional<TPolicyRecord> TRegisterCalls::ByUid(const std::string& uid) {
    return Wait([uid](TRegisterStore& store) { return store.ByUid(uid); });
}

void TRegisterCalls::NotaryNamesLater(const std::u16string& typed, std::size_t limit,
                                      std::function<void(std::vector<std::u16string>)> then) {
    // Queued on the same thread as the waited calls, but with no time limit or upgrade check.
    Later([typed, limit](TRegisterStore& store) { return store.NotaryNames(typed, limit); },
          std::move(then));
}

std::vector<TPolicyRecord> TRegisterCalls::RenewalsDue(const TRenewalPeriod& period) {
    return Wait([period](TRegisterStore& store) { return store.RenewalsDue(period); });
}

void TRegisterCalls::RenewalsDueCountLater(const TRenewalPeriod& period,
                                           std::function<void(std::size_t)> then) {
    Later([period](TRegisterStore& store) { return store.RenewalsDueCount(period); },
          std::move(then));
}

std::vector<TMonthFigures> TRegisterCalls::MonthFigures(const std::vector<TMonthBounds>& months) {
    return Wait([months](TRegisterStore& store) { return store.MonthFigures(months); });
}

TMonthBreakdown TRegisterCalls::MonthBreakdown(const TMonthBounds& month) {
    return Wait([month](TRegisterStore& store) { return store.MonthBreakdown(month); });
}
