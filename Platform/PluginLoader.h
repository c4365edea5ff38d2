#pragma once

#include <QString>

class QObject;

namespace paneo::platform {

// Paneo's own plugins, lib<name>.so, live in <prefix>/lib/paneo beside the
// program's <prefix>/bin (in a build tree: build/lib/paneo beside build/Paneo).
// What a plugin links is loaded with it, the first time it is asked for.
QString pluginFolder();
// Where the plugins are looked for instead: a test's binary is not beside them.
void setPluginFolder(const QString &folder);

// The plugin's root object, loaded once and kept for the run; null, with the
// loader's reason in error, when it cannot be loaded.
QObject *pluginInstance(const QString &name, QString *error);

} // namespace paneo::platform
