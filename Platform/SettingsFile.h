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

// Makes an empty settings file, 0600, when there is nothing at its path.
// QSettings keeps the permissions of the file it replaces, so the settings
// never become readable to others; anything already there is left alone.
void createSettingsFile();

} // namespace paneo::platform
