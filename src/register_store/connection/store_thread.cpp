/*
 * Runs queued calls one by one on a detached thread that owns its store. The object and its thread
 * share one state block through a shared pointer, so the thread can outlive the object. Posting,
 * stopping and ending all pass through that block's mutex and condition variable. A separate
 * process-wide count covers each thread from before its start until its store is destroyed, and
 * AwaitAllEnded waits on that count.
 */
#include "store_thread.h"

#include <thread>

namespace {

// Long enough for a call that is ending to end, short enough that closing the window does not
// hang on a server that stopped answering.
constexpr std::chrono::milliseconds kEndWait{1000};

// The store threads whose connection is not yet closed.
struct TRunning {
    std::mutex Mutex;
    std::condition_variable Ended;
    int Count = 0;
};

TRunning& Running() {
    // Never destroyed: a thread left running may still count itself out while the process ends.
    static TRunning* const running = new TRunning;
    return *running;
}

} // namespace

void TStoreThread::AwaitAllEnded(std::chrono::milliseconds limit) {
    TRunning& running = Running();
    std::unique_lock lock(running.Mutex);
    // The predicate is tested before waiting, so a count already at zero returns at once.
    running.Ended.wait_for(lock, limit, [&running] { return running.Count == 0; });
}

TStoreThread::TStoreThread(TRegisterConnection connection) : shared_(std::make_shared<TShared>()) {
    {
        // Counted before the thread starts; counted inside it, AwaitAllEnded could see zero while
        // a thread was about to open a connection.
        const std::lock_guard lock(Running().Mutex);
        ++Running().Count;
    }
    // The lambda holds its own reference to the shared state and its own connection settings,
    // never `this`, which may be destroyed first.
    std::thread([shared = shared_, connection = std::move(connection)] {
        Run(shared, connection);
    }).detach();
}

TStoreThread::~TStoreThread() {
    // Stop takes and releases the same non-recursive mutex, so it must finish before the lock
    // below.
    Stop();
    std::unique_lock lock(shared_->Mutex);
    if (!abandoned_) {
        shared_->Wake.wait_for(lock, kEndWait, [this] { return shared_->Ended; });
    }
}

void TStoreThread::Abandon() {
    abandoned_ = true;
    Stop();
}

void TStoreThread::Stop() {
    const std::lock_guard lock(shared_->Mutex);
    shared_->Stop = true;
    // Only tasks still queued are dropped; the one running was already moved out of the queue.
    shared_->Tasks.clear();
    shared_->Wake.notify_all();
}

void TStoreThread::PostOpening(std::function<void(const TOpen&)> call) {
    Enqueue(std::move(call));
}

void TStoreThread::Enqueue(TTask task) {
    const std::lock_guard lock(shared_->Mutex);
    shared_->Tasks.push_back(std::move(task));
    shared_->Wake.notify_all();
}

std::chrono::steady_clock::duration TStoreThread::Busy() const {
    // Read without the mutex, so asking never waits for the thread.
    const auto since = shared_->BusySince.load();
    if (since == 0) {
        return {};
    }
    return std::chrono::steady_clock::now().time_since_epoch() -
           std::chrono::steady_clock::duration(since);
}

void TStoreThread::Run(const std::shared_ptr<TShared>& shared,
                       const TRegisterConnection& connection) {
    {
        // Declared in an inner block so that the store is destroyed, on this thread, before Ended
        // is set and the count goes down.
        std::unique_ptr<TRegisterStore> store;
        for (;;) {
            TTask task;
            {
                std::unique_lock lock(shared->Mutex);
                shared->Wake.wait(lock, [&] { return shared->Stop || !shared->Tasks.empty(); });
                if (shared->Stop) {
                    break;
                }
                // Moved out under the lock but run after it is released, so posting and stopping
                // go on during a long call.
                task = std::move(shared->Tasks.front());
                shared->Tasks.pop_front();
                shared->BusySince = std::chrono::steady_clock::now().time_since_epoch().count();
            }
            task([&store, &connection]() -> TRegisterStore& {
                // If the constructor throws, `store` stays null and the next task that asks tries
                // again.
                if (!store) {
                    store = std::make_unique<TRegisterStore>(connection);
                }
                return *store;
            });
            shared->BusySince = 0;
        }
    }
    {
        const std::lock_guard lock(shared->Mutex);
        shared->Ended = true;
        shared->Wake.notify_all();
    }
    TRunning& running = Running();
    const std::lock_guard lock(running.Mutex);
    --running.Count;
    running.Ended.notify_all();
}
