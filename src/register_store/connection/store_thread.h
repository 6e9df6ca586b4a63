#pragma once

#include "register_store.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <type_traits>

// A connection to the register on a thread of its own, so that a server that is slow or does not
// answer at all holds up that thread and not the one that asked. Qt SQL's connections serve only
// the thread that opened them: the store is opened on the thread, on the first call, and again on
// the next call after it could not be opened. Calls run one at a time, in the order posted.
class TStoreThread {
  public:
    explicit TStoreThread(TRegisterConnection connection);
    // The thread ends after the call in hand, and calls not yet begun are dropped. A call that
    // does not end within a moment (a server that stopped answering mid-call) is left to end
    // on its own: nothing waits for it.
    ~TStoreThread();
    TStoreThread(const TStoreThread&) = delete;
    TStoreThread& operator=(const TStoreThread&) = delete;

    // Gives the thread's store, opening it first if it is not open; throws TRegisterError when
    // it cannot be opened.
    using TOpen = std::function<TRegisterStore&()>;

    // Runs `call(open)` on the thread; the call opens the store through `open` and deals with
    // every failure itself.
    void PostOpening(std::function<void(const TOpen&)> call);

    // Runs `call(store)` on the thread; the future gives what it returns or throws, or the
    // reason the store could not be opened.
    template <typename Call> auto Post(Call call) {
        using TResult = std::invoke_result_t<Call&, TRegisterStore&>;
        auto promise = std::make_shared<std::promise<TResult>>();
        std::future<TResult> future = promise->get_future();
        PostOpening([promise, call = std::move(call)](const TOpen& open) mutable {
            try {
                if constexpr (std::is_void_v<TResult>) {
                    call(open());
                    promise->set_value();
                } else {
                    promise->set_value(call(open()));
                }
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
        });
        return future;
    }

    // Ends the thread after the call in hand, dropping calls not yet begun, without waiting for
    // it: the call of a server that stopped answering may never end.
    void Abandon();

    // How long the call in hand has run; zero when the thread waits for one.
    std::chrono::steady_clock::duration Busy() const;

    // Before the program ends: waits, up to `limit`, for every store thread to close its
    // connection, those abandoned included. One that ends its call meanwhile would otherwise close
    // it while the process takes down what Qt SQL keeps of its connections. A thread still held by
    // a server that does not answer is left.
    static void AwaitAllEnded(std::chrono::milliseconds limit);

  private:
    using TTask = std::function<void(const TOpen&)>;
    struct TShared {
        std::mutex Mutex;
        std::condition_variable Wake;
        std::deque<TTask> Tasks;
        bool Stop = false;
        bool Ended = false;
        // steady_clock ticks when the call in hand began; 0 between calls.
        std::atomic<std::chrono::steady_clock::rep> BusySince{0};
    };

    void Enqueue(TTask task);
    void Stop();
    static void Run(const std::shared_ptr<TShared>& shared, const TRegisterConnection& connection);

    std::shared_ptr<TShared> shared_;
    bool abandoned_ = false;
};
