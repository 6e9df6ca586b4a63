// Linked into the test programs that open registers: the program ends only once the store
// threads a test left to a call it stopped waiting for have closed their connections, as the
// program itself does, so that none closes one while the process takes down Qt SQL.
#include "register_store/connection/store_thread.h"

#include <gtest/gtest.h>

namespace {

class TStoreThreadsEnded : public testing::Environment {
  public:
    void TearDown() override { TStoreThread::AwaitAllEnded(std::chrono::seconds(5)); }
};

[[maybe_unused]] testing::Environment* const gStoreThreadsEnded =
    testing::AddGlobalTestEnvironment(new TStoreThreadsEnded);

} // namespace
