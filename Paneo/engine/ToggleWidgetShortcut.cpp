#include "ToggleWidgetShortcut.h"

namespace paneo {

KeyboardShortcuts::Name toggleWidgetShortcutName()
{
    // Space with Shift and Command, in the stored (Carbon) form.
    static const KeyboardShortcuts::Shortcut space(49, LocalKeyboardShortcuts::CarbonShift
                                                           | LocalKeyboardShortcuts::CarbonCommand);
    return KeyboardShortcuts::Name(QStringLiteral("toggleWidget"), space);
}

} // namespace paneo
