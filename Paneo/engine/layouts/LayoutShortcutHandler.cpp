#include "layouts/LayoutShortcutHandler.h"

#include "EngineLog.h"
#include "KeyboardShortcuts.h"
#include "LocalKeyboardShortcuts.h"

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

QString shortcutParts(const Layout &layout)
{
    const QString global = layout.shortcut ? layout.shortcut->description() : u"No shortcut"_s;
    const QString local = layout.localShortcut ? layout.localShortcut->description() : u"No local shortcut"_s;
    return global + u", local shortcut "_s + local;
}

} // namespace

bool LayoutShortcutHandler::link(const Layout &layout, const std::optional<Layout::GlobalShortcut> &shortcut,
                                 const std::optional<Layout::LocalShortcut> &localShortcut)
{
    Log::info(lcLayouts, u"Link layout "_s + layout.description() + u" with shortcut "_s + shortcutParts(layout));
    const bool linked = KeyboardShortcuts::setShortcut(shortcut, KeyboardShortcuts::Name(layout.id));
    LocalKeyboardShortcuts::setShortcut(localShortcut, LocalKeyboardShortcuts::Name(layout.id));
    return linked;
}

void LayoutShortcutHandler::unlink(const Layout &layout)
{
    Log::info(lcLayouts, u"Unlinking connection between layout and shortcut "_s + shortcutParts(layout));
    KeyboardShortcuts::reset(KeyboardShortcuts::Name(layout.id));
    LocalKeyboardShortcuts::reset(LocalKeyboardShortcuts::Name(layout.id));
}

} // namespace paneo
