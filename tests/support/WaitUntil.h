#pragma once

#include <functional>

namespace paneo::test {

// Runs the Qt event loop until the predicate holds or the time is up.
// Returns the predicate's last answer.
bool waitUntil(const std::function<bool()> &predicate, int timeoutMs = 5000);

// Runs the Qt event loop for the given time.
void spinEventLoop(int ms);

} // namespace paneo::test
