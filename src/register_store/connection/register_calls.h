#pragma once

#include "register_store/schema/upgrade_progress.h"
#include "reply_channel.h"
#include "store_thread.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The register as the window asks it. Every call runs on a connection of its own thread and is
// waited for a short while at most: a register that has not answered by then (a server gone or
// frozen) is said not to have answered, and a new connection takes the next call while the old
// one is left to end on its own. What the window does not wait for (the notaries' names) comes
// back through the event loop when it comes.
class TRegisterCalls : public QObject {
  public:
    explicit TRegisterCalls(TRegisterConnection connection);
    ~TRegisterCalls() override;
    TRegisterCalls(const TRegisterCalls&) = delete;
    TRegisterCalls& operator=(const TRegisterCalls&) = delete;

    const TRegisterConnection& Connection() const { return connection_; }

    // How far this program has got bringing the register up to date, while it does.
    std::optional<TUpgradeProgress> Upgrade() const { return UpgradeOf(connection_.Name()); }
    // Called on the window's thread each time the register's upgrade moves on, and when it ends.
    std::function<void()> UpgradeChanged;

    // As the store's calls of the same names; each throws TRegisterError when the register does
    // not answer within kAnswerWithin, TRegisterUpgrading at once while it is brought up to date.
    TRegisterPage Page(const TRegisterQuery& query, const std::optional<TPageKey>& after,
                       std::size_t limit);
    TRegisterTotals Totals(const TRegisterQuery& query);
    TPolicyRecord Edit(const TPolicyRecord& edited, TRecordField field, const TFormMove& move = {});
    std::vector<TRecordChange> History(std::int64_t id);
    std::optional<TPolicyRecord> LatestOf(const std::u16string& notaryName);
    std::optional<TPolicyRecord> ByUid(const std::string& uid);
    std::vector<TPolicyRecord> RenewalsDue(const TRenewalPeriod& period);
    std::vector<TMonthFigures> MonthFigures(const std::vector<TMonthBounds>& months);
    TMonthBreakdown MonthBreakdown(const TMonthBounds& month);
    // How many policies are due within the period, given to `then` on the window's thread once
    // the register answers; nothing when it cannot.
    void RenewalsDueCountLater(const TRenewalPeriod& period, std::function<void(std::size_t)> then);
    // The names of the notaries whose name holds `typed`, the most recent first, `limit` at most,
    // given to `then` on the window's thread once the register answers; nothing when it cannot.
    void NotaryNamesLater(const std::u16string& typed, std::size_t limit,
                          std::function<void(std::vector<std::u16string>)> then);

    static constexpr std::chrono::milliseconds kAnswerWithin{2000};

    // Runs `call(store)` on the register's thread and gives what it returns or throws, waiting
    // `within` at most: then it throws TRegisterError saying the register did not answer. A
    // register being brought up to date answers nothing until it is: TRegisterUpgrading says
    // how far it has got, at once or once it is found to be.
    template <typename Call>
    auto Wait(Call call, std::chrono::milliseconds within = kAnswerWithin) {
        ThrowWhileUpgrading();
        auto answer = thread_->Post(std::move(call));
        if (answer.wait_for(within) == std::future_status::timeout) {
            LeaveUnanswered(within);
        }
        answering_ = true;
        return answer.get();
    }

    // Runs `call(store)` on the register's thread and gives what it returns to `then` on the
    // window's thread once it comes; nothing when the call fails.
    template <typename Call, typename Then> void Later(Call call, Then then) {
        Answer(*thread_, std::move(call), std::move(then));
    }

    // As Later, on a second connection and thread: for what the window shows once it comes (the
    // totals of what a filter selects), so that it holds up none of the calls the window waits
    // for.
    template <typename Call, typename Then> void Aside(Call call, Then then) {
        if (!aside_) {
            aside_ = std::make_unique<TStoreThread>(connection_);
        }
        Answer(*aside_, std::move(call), std::move(then));
    }

    // False from a call that went unanswered until a call is answered again.
    bool Answering() const { return answering_; }

    // Runs `call(store)` on a connection and a thread of its own, for work that takes as long as
    // it takes (an export of the whole register): no bound, and the window's calls go on meanwhile
    // on theirs. `waiting` is called on the calling thread every moment until the call ends.
    template <typename Call> auto Long(Call call, const std::function<void()>& waiting) {
        TStoreThread own(connection_);
        auto answer = own.Post(std::move(call));
        while (answer.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout) {
            waiting();
        }
        return answer.get();
    }

  private:
    // Runs `call(store)` on `thread` and gives what it returns to `then` through the event loop.
    template <typename Call, typename Then>
    void Answer(TStoreThread& thread, Call call, Then then) {
        thread.Post([replies = replies_, self = this, call = std::move(call),
                     then = std::move(then)](TRegisterStore& store) mutable {
            auto result = call(store);
            replies->Send([self, then = std::move(then), result = std::move(result)]() mutable {
                self->answering_ = true;
                then(std::move(result));
            });
        });
    }

    // The thread of a call that did not answer in time is left to it; throws saying so. One
    // that is bringing the register up to date goes on with it and takes the calls after.
    [[noreturn]] void LeaveUnanswered(std::chrono::milliseconds waited);
    void ThrowWhileUpgrading();

    std::shared_ptr<TReplyChannel> replies_ = TReplyChannel::For(this);
    TRegisterConnection connection_;
    std::unique_ptr<TStoreThread> thread_;
    std::unique_ptr<TStoreThread> aside_;
    bool answering_ = true;
    TUpgradeWatch upgradeWatch_;
};
