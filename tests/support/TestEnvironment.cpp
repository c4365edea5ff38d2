#include "TestEnvironment.h"

#include "SessionBus.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace paneo::test {

void isolateUserDirectories()
{
    // A threadsafe death test runs this binary again for its child, which
    // inherits the parent's folders and dies before it could remove its own.
    if (!GTEST_FLAG_GET(internal_run_death_test).empty())
        return;
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/paneo-test-XXXXXX"));
    const QString base = home.path();
    const auto setDir = [&base](const char *variable, const QString &name) {
        const QString path = base + QLatin1Char('/') + name;
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(variable, QFile::encodeName(path));
    };
    setDir("XDG_CONFIG_HOME", QStringLiteral("config"));
    setDir("XDG_DATA_HOME", QStringLiteral("data"));
    setDir("XDG_CACHE_HOME", QStringLiteral("cache"));
    setDir("XDG_RUNTIME_DIR", QStringLiteral("runtime"));
}

} // namespace paneo::test

namespace paneo::test {

bool startProcessSessionBus()
{
    // Discovery runs every binary once to list its tests: no bus needed there.
    // A death test's child uses its parent's.
    if (GTEST_FLAG_GET(list_tests) || !GTEST_FLAG_GET(internal_run_death_test).empty())
        return true;
    SessionBus::startProcessBus();
    if (SessionBus::processBus()->isRunning())
        return true;
    std::fputs("The test process could not start its own D-Bus session bus (dbus-daemon).\n", stderr);
    return false;
}

} // namespace paneo::test
