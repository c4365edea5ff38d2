#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSettingsFile, "paneo.platform", QtInfoMsg)

namespace paneo::platform {

namespace {

// A FIFO, a device or a socket: opening or reading it could block or never end.
// A folder is no such danger: QSettings reads nothing from it and reports
// every write as failed. Follows links.
bool isSomethingElseThanARegularFile(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode)
        && !S_ISDIR(status.st_mode);
}

// One stand-in per configured path and run, removed when the process ends.
QString standIn(const QString &configured)
{
    static QMutex mutex;
    static QString standInFor;
    static QTemporaryDir *folder = nullptr;
    const QMutexLocker lock(&mutex);
    if (!folder) {
        static QTemporaryDir made;
        folder = &made;
    }
    if (standInFor != configured) {
        standInFor = configured;
        QFile::remove(folder->filePath(QStringLiteral("paneo.conf")));
        qCWarning(lcSettingsFile).noquote() << "Ignoring" << configured
                                            << "because it is not a regular file; this run starts with the default "
                                               "settings and keeps them in"
                                            << folder->path();
    }
    return folder->filePath(QStringLiteral("paneo.conf"));
}

} // namespace

QString configuredSettingsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/paneo/paneo.conf";
}

QString settingsFilePath()
{
    const QString configured = configuredSettingsFilePath();
    return isSomethingElseThanARegularFile(configured) ? standIn(configured) : configured;
}

bool settingsFileIsStandIn()
{
    return settingsFilePath() != configuredSettingsFilePath();
}

void createSettingsFile()
{
    const QString path = settingsFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // O_EXCL: never opens what is there, whatever it is.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor >= 0)
        ::close(descriptor);
}

} // namespace paneo::platform
