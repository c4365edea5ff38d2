#include <FolderKeyValueSync.h>
#include <WaitUntil.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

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

    QTemporaryDir folder;
    FolderKeyValueSync sync{folder.path()};
    QSignalSpy spy{&sync, &FolderKeyValueSync::remoteValuesChanged};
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
}

} // namespace
