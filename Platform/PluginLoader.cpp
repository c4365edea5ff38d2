#include "PluginLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>

using namespace Qt::Literals::StringLiterals;

namespace paneo::platform {

namespace {

QString &chosenFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString pluginFolder()
{
    if (!chosenFolder().isEmpty())
        return chosenFolder();
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/../lib/paneo"_s);
}

void setPluginFolder(const QString &folder)
{
    chosenFolder() = folder;
}

QObject *pluginInstance(const QString &name, QString *error)
{
    // Qt keeps the library loaded when the loader goes, and answers the same instance again.
    QPluginLoader loader(pluginFolder() + u"/lib"_s + name + u".so"_s);
    QObject *instance = loader.instance();
    if (!instance && error)
        *error = loader.errorString();
    return instance;
}

} // namespace paneo::platform
