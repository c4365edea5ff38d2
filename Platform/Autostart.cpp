#include "Autostart.h"

#include <QFile>
#include <QStandardPaths>

namespace paneo::platform {

QString autostartEntryPath(const QString &desktopId)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/autostart/"
        + desktopId + u".desktop";
}

bool isAutostartEnabled(const QString &desktopId)
{
    QFile file(autostartEntryPath(desktopId));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inDesktopEntry = false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith('[')) {
            inDesktopEntry = line == "[Desktop Entry]";
        } else if (inDesktopEntry && line.startsWith("Hidden")) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0 && line.left(equals).trimmed() == "Hidden")
                return line.mid(equals + 1).trimmed() != "true";
        }
    }
    return true;
}

} // namespace paneo::platform
