#pragma once

#include <KeyboardShortcuts.h>

namespace paneo {

// The global shortcut that shows and hides the main window: "toggleWidget",
// by default Shift+Super+Space. The main window answers it; the settings
// record and reset it.
KeyboardShortcuts::Name toggleWidgetShortcutName();

} // namespace paneo
