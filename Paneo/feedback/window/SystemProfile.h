#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace paneo {

// What feedback tells about the system it came from, and nothing else of the
// user's: distribution, kernel, desktop and window manager, Qt, monitors and
// Paneo's own version.
struct SystemProfile {
    QString distribution;
    QString kernel;
    QString desktop;
    QString windowManager;
    QString qtVersion;
    QString paneoVersion;
    QStringList monitors; // "DP-1 (primary): 2560 x 1440 at 0,0, 597 x 336 mm"

    // Values longer than this are cut: a profile line is one short line.
    static constexpr qsizetype maximumValueLength = 200;

    // Read from the running system and the X server.
    static SystemProfile current();
    // The distribution an os-release file names (os-release(5)): PRETTY_NAME,
    // else NAME and VERSION; empty when it names none. Printable characters only.
    static QString distributionName(QByteArrayView osRelease);
    QString text() const;
};

} // namespace paneo
