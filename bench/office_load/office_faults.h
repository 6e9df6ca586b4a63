#pragma once

#include <chrono>
#include <functional>

// Handles the event loop's events (the workstations' progress) until `done` holds or `limit`
// has passed; whether it held.
bool RunEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// The tests' cluster restarted with its own pg_ctl (NOTARY_TEST_PG_CTL), events handled
// meanwhile; whether it came back.
bool RestartServer();

// The tests' cluster (NOTARY_TEST_PG_DATA) frozen for `length`, its server and every process it
// started, events handled meanwhile; whether there was a server to freeze.
bool FreezeServer(std::chrono::milliseconds length);
