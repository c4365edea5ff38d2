#pragma once

#include <QString>

namespace paneo::platform {

// A folder only this user can enter, for files that must not be seen by
// others: $XDG_RUNTIME_DIR/paneo (0700), else a temporary folder that lives
// as long as the process. Empty when neither can be made.
QString privateRuntimeDirectory();

} // namespace paneo::platform
