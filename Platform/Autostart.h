#pragma once

#include <QString>

namespace paneo::platform {

// $XDG_CONFIG_HOME/autostart/<desktopId>.desktop
QString autostartEntryPath(const QString &desktopId);

// Whether the session starts the program at login: our autostart entry
// exists and does not say Hidden=true.
bool isAutostartEnabled(const QString &desktopId);

} // namespace paneo::platform
