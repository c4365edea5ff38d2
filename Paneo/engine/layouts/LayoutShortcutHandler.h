#pragma once

#include "layouts/Layout.h"

class QSettings;

namespace paneo {

// Keeps a layout's two shortcuts in the global and the in-app registries,
// both under the layout's shortcut name, where the main window looks them up.
class LayoutShortcutHandler
{
public:
    // Stores both shortcuts under the layout's shortcut name; none clears that registry's
    // entry. False when the global shortcut was refused or could not be stored.
    bool link(const Layout &layout, const std::optional<Layout::GlobalShortcut> &shortcut,
              const std::optional<Layout::LocalShortcut> &localShortcut);
    // The same as part of a larger change: writes into the caller's settings,
    // which the caller syncs once before KeyboardShortcuts::refreshGrabs().
    bool link(QSettings &settings, const Layout &layout, const std::optional<Layout::GlobalShortcut> &shortcut,
              const std::optional<Layout::LocalShortcut> &localShortcut);
    // Removes both shortcuts of the layout and releases its hot key.
    void unlink(const Layout &layout);
    // Removes both shortcuts of the layout in the caller's settings.
    void unlink(QSettings &settings, const Layout &layout);
};

} // namespace paneo
