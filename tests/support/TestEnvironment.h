#pragma once

namespace paneo::test {

// Points every XDG directory at a fresh temporary folder for this process,
// so tests never read or write the developer's own settings and data.
void isolateUserDirectories();

// Starts the process's own session bus (SessionBus::processBus()) unless gtest
// only lists the tests. False, with a line on stderr, when it does not start.
bool startProcessSessionBus();

} // namespace paneo::test
