#include "layouts/LayoutShortcutHandler.h"

#include "EngineLog.h"
#include "KeyboardShortcuts.h"
#include "LocalKeyboardShortcuts.h"
#include "SettingsFile.h"

#include <QSettings>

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
    QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
    const bool linked = link(settings, layout, shortcut, localShortcut);
    settings.sync();
    KeyboardShortcuts::refreshGrabs();
    return linked && settings.status() == QSettings::NoError;
}

bool LayoutShortcutHandler::link(QSettings &settings, const Layout &layout,
                                 const std::optional<Layout::GlobalShortcut> &shortcut,
                                 const std::optional<Layout::LocalShortcut> &localShortcut)
{
    // One of many changes: a line each only in a debug log.
    if (lcLayouts().isDebugEnabled())
        Log::debug(lcLayouts, u"Link layout "_s + layout.description() + u" with shortcut "_s + shortcutParts(layout));
    const bool linked = KeyboardShortcuts::storeShortcut(settings, shortcut, KeyboardShortcuts::Name(layout.shortcutName()));
    LocalKeyboardShortcuts::storeShortcut(settings, localShortcut, LocalKeyboardShortcuts::Name(layout.shortcutName()));
    return linked;
}

void LayoutShortcutHandler::unlink(const Layout &layout)
{
    Log::info(lcLayouts, u"Unlinking connection between layout and shortcut "_s + shortcutParts(layout));
    QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
    unlink(settings, layout);
    settings.sync();
    KeyboardShortcuts::refreshGrabs();
}

void LayoutShortcutHandler::unlink(QSettings &settings, const Layout &layout)
{
    if (lcLayouts().isDebugEnabled())
        Log::debug(lcLayouts, u"Unlinking connection between layout and shortcut "_s + shortcutParts(layout));
    KeyboardShortcuts::storeShortcut(settings, std::nullopt, KeyboardShortcuts::Name(layout.shortcutName()));
    LocalKeyboardShortcuts::storeShortcut(settings, std::nullopt, LocalKeyboardShortcuts::Name(layout.shortcutName()));
}

} // namespace paneo
