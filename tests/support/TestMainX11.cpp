#include "TestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    testing::InitGoogleTest(&argc, argv);
    paneo::test::isolateUserDirectories();
    return RUN_ALL_TESTS();
}
