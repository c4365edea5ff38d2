#include <RuntimeDirectory.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
    | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;

TEST(RuntimeDirectoryTest, IsPrivateToTheUser)
{
    const QString expected = qEnvironmentVariable("XDG_RUNTIME_DIR") + u"/paneo"_s;
    QDir(expected).removeRecursively();
    EXPECT_EQ(paneo::platform::privateRuntimeDirectory(), expected);
    EXPECT_EQ(QFileInfo(expected).permissions(), ownerOnly);

    QFile::setPermissions(expected, ownerOnly | QFile::ReadOther | QFile::ExeOther);
    EXPECT_EQ(paneo::platform::privateRuntimeDirectory(), expected);
    EXPECT_EQ(QFileInfo(expected).permissions(), ownerOnly) << "loose permissions are tightened";
}

TEST(RuntimeDirectoryTest, ALinkInItsPlaceIsNotFollowed)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString path = runtime + u"/paneo"_s;
    QDir(path).removeRecursively();
    QDir(runtime).mkdir(u"elsewhere"_s);
    ASSERT_TRUE(QFile::link(runtime + u"/elsewhere"_s, path));

    const QString chosen = paneo::platform::privateRuntimeDirectory();
    EXPECT_FALSE(chosen.isEmpty());
    EXPECT_NE(chosen, path);
    EXPECT_EQ(QFileInfo(chosen).permissions(), ownerOnly);
    QFile::remove(path);
}

} // namespace
