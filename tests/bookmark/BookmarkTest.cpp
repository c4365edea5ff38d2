// File bookmarks: what makes one, resolving it again across runs, stale and
// invalid bookmarks, and their stored forms.

#include "Bookmark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using paneo::Bookmark;

namespace {

class BookmarkTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return QFileInfo(path).canonicalFilePath();
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(BookmarkTest, onlyFileLocationsMakeBookmarks)
{
    Bookmark::Error error;
    EXPECT_FALSE(Bookmark::fromURL(QUrl(u"https://example.com/picture.png"_s), &error));
    EXPECT_EQ(error.code, Bookmark::Error::invalidFileURL);
    EXPECT_FALSE(Bookmark::fromPath(dir.filePath(u"missing"_s), &error));
    EXPECT_EQ(error.code, Bookmark::Error::fileError);
}

TEST_F(BookmarkTest, resolvesToTheSameFileAcrossRuns)
{
    const QString path = write(u"picture.png"_s, "one");
    const auto made = Bookmark::fromURL(QUrl::fromLocalFile(dir.path() + u"/./picture.png"_s));
    ASSERT_TRUE(made);
    // What a later run reads back from the settings.
    const auto bookmark = Bookmark::fromData(made->bookmarkData(), true);
    ASSERT_TRUE(bookmark);
    const auto target = bookmark->resolve();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->state, Bookmark::State::valid);
    EXPECT_EQ(target->url, QUrl::fromLocalFile(path));
    EXPECT_EQ(bookmark->requiresSecurityScope(), std::nullopt);
    EXPECT_EQ(bookmark->usingTargetURL([](const QUrl &url) { return url.fileName(); }), u"picture.png"_s);
    EXPECT_EQ(bookmark->description(), u"Bookmark: 'TargetURL(state: valid, url: "_s + QUrl::fromLocalFile(path).toString() + u")'"_s);
    EXPECT_EQ(bookmark->resourceValues({u"path"_s, u"size"_s, u"colour"_s}),
              (QVariantMap{{u"path"_s, path}, {u"size"_s, qint64(3)}}));
    EXPECT_FALSE(bookmark->resourceValues({u"colour"_s}));
}

TEST_F(BookmarkTest, changedOrReplacedFilesAreStaleAndGoneFilesInvalid)
{
    const QString path = write(u"picture.png"_s, "one");
    const auto bookmark = Bookmark::fromPath(path);
    ASSERT_TRUE(bookmark);

    write(u"picture.png"_s, "longer content");
    EXPECT_EQ(bookmark->state(), Bookmark::State::stale);
    Bookmark::Error error;
    EXPECT_FALSE(bookmark->write(QUrl::fromLocalFile(dir.filePath(u"copy"_s)), &error));
    EXPECT_EQ(error.code, Bookmark::Error::bookmarkIsStaleNeedsRebuild);
    EXPECT_FALSE(bookmark->writeAliasFile(QUrl::fromLocalFile(dir.filePath(u"alias"_s)), &error));
    EXPECT_EQ(error.code, Bookmark::Error::bookmarkIsStaleNeedsRebuild);
    const auto rebuilt = bookmark->rebuild();
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->state(), Bookmark::State::valid);

    // Same size, another file put in its place (a new inode while the old one lives).
    const QString other = write(u"other.png"_s, "longer content");
    QFile keepOldInode(path);
    ASSERT_TRUE(keepOldInode.open(QIODevice::ReadOnly));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    EXPECT_EQ(rebuilt->state(), Bookmark::State::stale);

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(rebuilt->state(), Bookmark::State::invalid);
    EXPECT_EQ(rebuilt->description(), u"<invalid bookmark>"_s);
    EXPECT_EQ(rebuilt->requiresSecurityScope(), false);
}

TEST_F(BookmarkTest, randomBytesResolveToNothing)
{
    const QByteArray random("\x8f\x01\xffnot a bookmark", 17);
    const auto unchecked = Bookmark::fromData(random, false);
    ASSERT_TRUE(unchecked);
    EXPECT_EQ(unchecked->state(), Bookmark::State::invalid);
    EXPECT_EQ(unchecked->description(), u"<invalid bookmark>"_s);
    EXPECT_FALSE(Bookmark::fromData(random, true));
}

TEST_F(BookmarkTest, jsonFormAndWrittenFiles)
{
    const QString path = write(u"picture.png"_s, QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="));
    const auto bookmark = Bookmark::fromPath(path);
    ASSERT_TRUE(bookmark);
    const QJsonObject json = bookmark->toJson();
    EXPECT_EQ(json.keys(), QStringList{u"bookmarkData"_s});
    EXPECT_EQ(Bookmark::fromJson(json), bookmark);
    EXPECT_FALSE(Bookmark::fromJson(QJsonObject{{u"data"_s, json.value(u"bookmarkData"_s)}}));

    EXPECT_EQ(bookmark->targetTypeIdentifier(), u"image/png"_s);
    EXPECT_EQ(bookmark->targetType()->name(), u"image/png"_s);

    const QString copy = dir.filePath(u"picture.bookmark"_s);
    ASSERT_TRUE(bookmark->write(QUrl::fromLocalFile(copy)));
    QFile written(copy);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), bookmark->bookmarkData());

    const QString alias = dir.filePath(u"alias.png"_s);
    ASSERT_TRUE(bookmark->writeAliasFile(QUrl::fromLocalFile(alias)));
    EXPECT_EQ(QFileInfo(alias).symLinkTarget(), path);
}
