#include "SettingsFile.h"

#include <QStandardPaths>

namespace paneo::platform {

QString settingsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/paneo/paneo.conf";
}

} // namespace paneo::platform
