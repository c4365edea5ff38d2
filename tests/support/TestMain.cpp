// The process-wide setup of unit and net tests: private XDG folders, a
// private session bus, offscreen Qt.

#include "SessionBus.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <PluginLoader.h>
#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    testing::InitGoogleTest(&argc, argv);
    paneo::test::isolateUserDirectories();
    // A test's binary is not beside the plugins: it loads this build's own.
    paneo::platform::setPluginFolder(QStringLiteral(PANEO_PLUGIN_FOLDER));
    if (!paneo::test::startProcessSessionBus())
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        QApplication application(argc, argv);
        result = RUN_ALL_TESTS();
    }
    paneo::test::SessionBus::endProcessBus();
    return result;
}
