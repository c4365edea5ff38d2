#pragma once

namespace paneo::test {

// Points every XDG directory at a fresh temporary folder for this process,
// so tests never read or write the developer's own settings and data.
void isolateUserDirectories();

} // namespace paneo::test
