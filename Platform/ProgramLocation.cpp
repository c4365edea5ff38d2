#include "ProgramLocation.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace paneo::platform {

QStringList programCandidates(const QString &ownFolder, Program program)
{
    const QDir folder(ownFolder);
    const QString name = QString::fromLatin1(program.name);
    return {QDir::cleanPath(folder.absoluteFilePath(name)),
            QDir::cleanPath(folder.absoluteFilePath(u"../"_s + QLatin1StringView(program.buildFolder) + u'/' + name))};
}

QString findProgram(const QString &ownFolder, Program program)
{
    const QStringList candidates = programCandidates(ownFolder, program);
    for (const QString &candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return candidate;
    }
    return {};
}

} // namespace paneo::platform
