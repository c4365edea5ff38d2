#include "RuntimeDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcRuntimeDirectory, "paneo.platform", QtInfoMsg)

namespace paneo::platform {

namespace {

constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

bool makePrivateDirectory(const QString &path)
{
    QDir().mkdir(path, ownerOnly);
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir() || info.ownerId() != ::getuid())
        return false;
    return (info.permissions() & ~(ownerOnly | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)) == 0
        || QFile::setPermissions(path, ownerOnly);
}

} // namespace

QString privateRuntimeDirectory()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) {
        const QString path = runtime + u"/paneo";
        if (makePrivateDirectory(path))
            return path;
        qCWarning(lcRuntimeDirectory) << "Cannot use" << path << "as a private folder";
    }
    static QTemporaryDir fallback(QDir::tempPath() + u"/paneo-XXXXXX"_s);
    return fallback.isValid() ? fallback.path() : QString();
}

} // namespace paneo::platform
