// The process-wide setup of x11 tests: private XDG folders and a private
// session bus. Each test makes its own X server and application object
// (X11Test), but the bus serves the whole process: Qt keeps its session bus
// connection from one application object to the next.

#include "SessionBus.h"
#include "TestEnvironment.h"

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
    const int result = RUN_ALL_TESTS();
    paneo::test::SessionBus::endProcessBus();
    return result;
}
