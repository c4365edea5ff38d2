#include "settings/CurrentVersion.h"

#include "Version.h"

#include <QCoreApplication>

namespace paneo {

QString currentVersionString()
{
    //: Current version of the app. Example: "Current version: 0.9.20 (74)"
    return QCoreApplication::translate("Preferences", "Current version: %1 (%2)")
        .arg(QString::fromLatin1(version), QString::fromLatin1(buildNumber));
}

} // namespace paneo
