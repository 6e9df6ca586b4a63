#pragma once

#include <QMetaObject>
#include <QObject>

#include <memory>
#include <mutex>

// How a call on another thread hands its answer back to an object of the window's thread: the
// answer runs there, through the event loop, as long as the object lives. Shared between the
// object and its calls; the object closes it first thing as it goes, so a call that ends later
// (one left behind on a server that stopped answering) finds no one to answer and drops it.
class TReplyChannel {
  public:
    explicit TReplyChannel(QObject* receiver) : receiver_(receiver) {}

    static std::shared_ptr<TReplyChannel> For(QObject* receiver) {
        return std::make_shared<TReplyChannel>(receiver);
    }

    template <typename Answer> void Send(Answer answer) {
        const std::lock_guard lock(mutex_);
        if (receiver_ != nullptr) {
            QMetaObject::invokeMethod(receiver_, std::move(answer), Qt::QueuedConnection);
        }
    }

    // Answers sent before this and not yet run are dropped with the object.
    void Close() {
        const std::lock_guard lock(mutex_);
        receiver_ = nullptr;
    }

  private:
    std::mutex mutex_;
    QObject* receiver_;
};
