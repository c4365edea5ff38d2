#pragma once

// The main window's controller with its real collaborators, wired as the shell
// wires them, for tests that press its shortcuts on a real X server.

#include "config/AppSettingsStream.h"
#include "desktop/AppearanceMonitor.h"
#include "layouts/LayoutStore.h"
#include "placement/ActionResolverFactory.h"
#include "placement/QuickAction.h"
#include "placement/WindowHistory.h"
#include "screens/Screen.h"
#include "services/RemoteConfigStream.h"
#include "toplevel/MessageBoxLayoutImportPrompter.h"
#include "window/MainWindowController.h"
#include "windows/AccessibilityHelper.h"

#include <x11/XConnection.h>

#include <memory>

namespace paneo::test {

struct WiredMainWindowController {
    AppSettingsStream &settings = *AppSettingsStream::shared();
    LayoutStore layouts{std::make_unique<MessageBoxLayoutImportPrompter>()};
    AccessibilityHelper gate;
    AppearanceMonitor appearance;
    WindowHistory history{x11::XConnection::instance()};
    ActionResolverFactory placement{settings, history};
    QuickActionChanges quickActionChanges;
    MainWindowController controller{MainWindowController::Dependencies{
        settings, layouts, gate, *RemoteConfigStream::shared(), *Screen::shared(), placement, quickActionChanges,
        &appearance, {}, nullptr}};
};

} // namespace paneo::test
