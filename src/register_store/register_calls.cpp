#include "register_calls.h"

#include "platform/qt_conversions.h"
#include "texts/messages.h"

TRegisterCalls::TRegisterCalls(TRegisterConnection connection)
    : connection_(std::move(connection)), thread_(std::make_unique<TStoreThread>(connection_)) {}

TRegisterCalls::~TRegisterCalls() {
    replies_->Close();
}

template <typename Call> auto TRegisterCalls::Wait(Call call) {
    auto answer = thread_->Post(std::move(call));
    if (answer.wait_for(kAnswerWithin) == std::future_status::timeout) {
        thread_->Abandon();
        thread_ = std::make_unique<TStoreThread>(connection_);
        throw TRegisterError(
            ToQString(Messages().RegisterNotAnswering)
                .arg(connection_.Name())
                .arg(std::chrono::duration_cast<std::chrono::seconds>(kAnswerWithin).count())
                .toStdString());
    }
    return answer.get();
}

std::vector<TPolicyRecord> TRegisterCalls::All() {
    return Wait([](TRegisterStore& store) { return store.All(); });
}

TPolicyRecord TRegisterCalls::Edit(const TPolicyRecord& edited, TRecordField field) {
    return Wait([edited, field](TRegisterStore& store) { return store.Edit(edited, field); });
}

std::vector<TRecordChange> TRegisterCalls::History(std::int64_t id) {
    return Wait([id](TRegisterStore& store) { return store.History(id); });
}

std::optional<TPolicyRecord> TRegisterCalls::LatestOf(const std::u16string& notaryName) {
    return Wait([notaryName](TRegisterStore& store) { return store.LatestOf(notaryName); });
}

void TRegisterCalls::NotaryNamesLater(std::function<void(std::vector<std::u16string>)> then) {
    thread_->Post([replies = replies_, then = std::move(then)](TRegisterStore& store) {
        std::vector<std::u16string> names = store.NotaryNames();
        replies->Send([then, names = std::move(names)] { then(names); });
    });
}
