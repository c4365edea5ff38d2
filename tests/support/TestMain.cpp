// The process-wide setup of unit and net tests: private XDG folders, a
// private session bus, offscreen Qt.

#include "SessionBus.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    testing::InitGoogleTest(&argc, argv);
    paneo::test::isolateUserDirectories();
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
