#pragma once

namespace paneo::test {

// How long the test bed waits for a program it starts (Xvfb, the window
// manager, trayer, dbus-daemon, paneo) to come up. A safety net for a broken
// build, never a measure: on a loaded machine Xvfb took over 10 s to announce
// its display. Waits for what a test itself does keep their own, shorter times.
inline constexpr int startUpTimeoutMs = 60000;

} // namespace paneo::test
