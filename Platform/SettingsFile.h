#pragma once

#include <QString>

namespace paneo::platform {

// The application's settings domain: $XDG_CONFIG_HOME/paneo/paneo.conf,
// read and written as QSettings(settingsFilePath(), QSettings::IniFormat).
// When a FIFO, a device or a socket is there (a FIFO would block the start
// forever, a device would be read without end), the run keeps its settings in
// a file of its own that starts empty, and leaves that thing alone.
QString settingsFilePath();

// The settings file the user configured, whatever is there.
QString configuredSettingsFilePath();

// True when this run does not use the configured settings file (see above).
bool settingsFileIsStandIn();

} // namespace paneo::platform
