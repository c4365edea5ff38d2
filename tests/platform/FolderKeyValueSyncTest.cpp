// Settings kept in step through a JSON file in a folder, with real files:
// which keys travel, a file halfway written, a missing folder, a change made
// while the file cannot be read or written (kept, told once, and never
// replaced by an older value from the file), and the file's permissions.

#include <FolderKeyValueSync.h>
#include <WaitUntil.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using paneo::platform::FolderKeyValueSync;
using paneo::test::spinEventLoop;
using paneo::test::waitUntil;

namespace {

class FolderKeyValueSyncTest : public testing::Test
{
protected:
    void write(const QByteArray &content)
    {
        QFile file(sync.filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    QByteArray read() const
    {
        QFile file(sync.filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QList<QJsonObject> reported() const
    {
        QList<QJsonObject> values;
        for (const QList<QVariant> &arguments : spy)
            values.append(arguments.at(0).toJsonObject());
        return values;
    }

    // Sets the file's modification time the way a sync tool that keeps the
    // other machine's time does.
    void setModified(const QDateTime &time)
    {
        QFile file(sync.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    QJsonObject stored() const { return QJsonDocument::fromJson(read()).object(); }

    QTemporaryDir folder;
    FolderKeyValueSync sync{folder.path()};
    QSignalSpy spy{&sync, &FolderKeyValueSync::remoteValuesChanged};
    QSignalSpy problems{&sync, &FolderKeyValueSync::problemChanged};
};

TEST_F(FolderKeyValueSyncTest, OnlyMonitoredKeysTravel)
{
    sync.monitor({u"a"_s});
    sync.localValueChanged(u"a"_s, true);
    sync.localValueChanged(u"b"_s, true);
    EXPECT_EQ(QJsonDocument::fromJson(read()).object(), (QJsonObject{{u"a"_s, true}}));

    write(R"({"a": false, "b": false})");
    ASSERT_TRUE(waitUntil([&] { return !spy.isEmpty(); }));
    spinEventLoop(50);
    EXPECT_EQ(reported(), (QList<QJsonObject>{QJsonObject{{u"a"_s, false}}}));
}

TEST_F(FolderKeyValueSyncTest, AFileHalfWrittenIsNeitherUsedNorOverwritten)
{
    sync.monitor({u"a"_s, u"b"_s});
    const QByteArray damaged = R"({"a": fal)";
    write(damaged);
    sync.sync({{u"a"_s, true}, {u"b"_s, true}});
    sync.localValueChanged(u"b"_s, false);
    spinEventLoop(50);
    EXPECT_EQ(read(), damaged);
    EXPECT_TRUE(spy.isEmpty());

    write(R"({"a": false})");
    ASSERT_TRUE(waitUntil([&] { return !spy.isEmpty(); }));
    EXPECT_EQ(reported().constLast(), (QJsonObject{{u"a"_s, false}}));
}

TEST_F(FolderKeyValueSyncTest, AChangeMadeWhileTheFileIsUnreadableIsKeptUnlessTheFileIsNewer)
{
    // The file cannot be read when the change is made; once it can, the
    // change goes out unless the file's value was written after it.
    const struct {
        const char *name;
        qint64 fileAgeSeconds; // how long before the change the file was written (negative: after)
        QJsonObject file;
        QList<QJsonObject> reported;
    } cases[] = {
        {"an older file", 3600, {{u"a"_s, true}}, {QJsonObject{{u"a"_s, true}}}},
        {"a newer file", -3600, {{u"a"_s, false}}, {QJsonObject{{u"a"_s, false}}}},
    };
    for (const auto &c : cases) {
        FolderKeyValueSync local(folder.path());
        QSignalSpy remote(&local, &FolderKeyValueSync::remoteValuesChanged);
        local.monitor({u"a"_s});
        write(R"({"a": tr)");
        local.sync({{u"a"_s, false}});
        const QDateTime changed = QDateTime::currentDateTimeUtc();
        local.localValueChanged(u"a"_s, true);
        EXPECT_FALSE(local.problem().isEmpty()) << c.name;

        write(R"({"a": false})");
        setModified(changed.addSecs(-c.fileAgeSeconds));
        local.sync({{u"a"_s, true}});
        EXPECT_EQ(stored(), c.file) << c.name;
        QList<QJsonObject> values;
        for (const QList<QVariant> &arguments : remote)
            values.append(arguments.at(0).toJsonObject());
        EXPECT_EQ(values, c.reported) << c.name;
        EXPECT_TRUE(local.problem().isEmpty()) << c.name;
    }
}

TEST_F(FolderKeyValueSyncTest, AFileThatCannotBeWrittenIsToldOnceAndTheChangeWaits)
{
    // Root writes into any folder: scripts/test runs this as an ordinary user.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root can write a read-only folder";
    sync.monitor({u"a"_s});
    sync.sync({{u"a"_s, false}});
    ASSERT_EQ(stored(), (QJsonObject{{u"a"_s, false}}));
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);

    sync.localValueChanged(u"a"_s, true);
    sync.localValueChanged(u"a"_s, true);
    ASSERT_EQ(problems.size(), 1) << "told once";
    EXPECT_TRUE(sync.problem().contains(sync.filePath())) << sync.problem().toStdString();

    // The folder writable again: the next sync writes the waiting change and
    // the file's older value does not come back.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    sync.sync({{u"a"_s, true}});
    EXPECT_EQ(stored(), (QJsonObject{{u"a"_s, true}}));
    EXPECT_FALSE(reported().contains(QJsonObject{{u"a"_s, false}})) << "the file's older value came back";
    ASSERT_EQ(problems.size(), 2);
    EXPECT_TRUE(problems.constLast().at(0).toString().isEmpty()) << "and once that it is over";
}

TEST_F(FolderKeyValueSyncTest, ANewFileIsTheUsersAloneAndAnOldOneKeepsItsPermissions)
{
    sync.monitor({u"a"_s});
    sync.localValueChanged(u"a"_s, true);
    EXPECT_EQ(QFileInfo(sync.filePath()).permissions() & 0x0077, 0) << "0600";

    const auto shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(sync.filePath(), shared);
    sync.localValueChanged(u"a"_s, false);
    EXPECT_EQ(stored(), (QJsonObject{{u"a"_s, false}}));
    EXPECT_EQ(QFileInfo(sync.filePath()).permissions() & 0x0077, shared & 0x0077) << "the user's own choice";
}

TEST(FolderKeyValueSyncMissingTest, AMissingFolderIsLeftAlone)
{
    QTemporaryDir parent;
    const QString folder = parent.path() + u"/unmounted"_s;
    FolderKeyValueSync sync(folder);
    QSignalSpy spy(&sync, &FolderKeyValueSync::remoteValuesChanged);
    sync.monitor({u"a"_s});
    sync.sync({{u"a"_s, true}});
    sync.localValueChanged(u"a"_s, false);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_TRUE(sync.problem().contains(u"unmounted"_s)) << sync.problem().toStdString();
}

} // namespace
