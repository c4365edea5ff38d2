#pragma once

#include <QString>

namespace paneo::platform {

// The application's settings domain: $XDG_CONFIG_HOME/paneo/paneo.conf,
// read and written as QSettings(settingsFilePath(), QSettings::IniFormat).
QString settingsFilePath();

} // namespace paneo::platform
