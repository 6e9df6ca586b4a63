/*
 * Passes each call on the register to the store thread as a lambda that is given the store. Wait
 * returns the lambda's result to the caller, while Later hands it to a callback.
 */
#include "register_calls.h"

#include "platform/qt_conversions.h"
#include "texts/messages.h"

TRegisterCalls::TRegisterCalls(TRegisterConnection connection)
    : connection_(std::move(connection)), thread_(std::make_unique<TStoreThread>(connection_)) {}

TRegisterCalls::~TRegisterCalls() {
    // Closed here, before the members, the thread among them, are destroyed.
    replies_->Close();
}

// The new thread is in place before the throw, so the next call has one to run on. The wait is
// shown in seconds to two significant digits: 1500 ms gives "1.5".
void TRegisterCalls::LeaveUnanswered(std::chrono::milliseconds waited) {
    thread_->Abandon();
    thread_ = std::make_unique<TStoreThread>(connection_);
    answering_ = false;
    throw TRegisterError(
        ToQString(Messages().RegisterNotAnswering)
            .arg(connection_.Name())
            .arg(QString::number(static_cast<double>(waited.count()) / 1000, 'g', 2))
            .toStdString());
}

std::vector<TPolicyRecord> TRegisterCalls::All() {
    return Wait([](TRegisterStore& store) { return store.All(); });
}

TPolicyRecord TRegisterCalls::Edit(const TPolicyRecord& edited, TRecordField field) {
    // Captured by copy, so the lambda does not depend on the caller's record if the wait is given
    // up.
    return Wait([edited, field](TRegisterStore& store) { return store.Edit(edited, field); });
}

std::vector<TRecordChange> TRegisterCalls::History(std::int64_t id) {
    return Wait([id](TRegisterStore& store) { return store.History(id); });
}

std::optional<TPolicyRecord> TRegisterCalls::LatestOf(const std::u16string& notaryName) {
    return Wait([notaryName](TRegisterStore& store) { return store.LatestOf(notaryName); });
}

void TRegisterCalls::NotaryNamesLater(std::function<void(std::vector<std::u16string>)> then) {
    Later([](TRegisterStore& store) { return store.NotaryNames(); }, std::move(then));
}
