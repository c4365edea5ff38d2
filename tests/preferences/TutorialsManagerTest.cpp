// The tutorials list: reading the property list, the video addresses from the
// settings domain, which addresses are kept, and the help topics' tutorials.

#include "help/TutorialsManager.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo;

namespace {

QByteArray plist(const QList<VideoTutorial> &tutorials)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
    for (const VideoTutorial &t : tutorials) {
        xml += "<dict><key>id</key><string>" + t.id.toUtf8() + "</string><key>name</key><string>"
            + t.name.toUtf8() + "</string><key>url</key><string>" + t.url.toUtf8() + "</string></dict>\n";
    }
    return xml + "</array>\n</plist>\n";
}

class TutorialsManagerTest : public testing::Test
{
protected:
    QString write(const QByteArray &content)
    {
        const QString path = m_dir.filePath(u"tutorials.plist"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }

    static TutorialsManager::AddressLookup addresses(QHash<QString, QString> byId)
    {
        return [byId](const QString &id) { return byId.value(id); };
    }

    QTemporaryDir m_dir;
};

TEST_F(TutorialsManagerTest, ShippedListNamesEveryHelpTopicOnce)
{
    QFile file(QString::fromLatin1(TutorialsManager::defaultListPath));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    const auto tutorials = TutorialsManager::decode(file, &error);
    ASSERT_TRUE(tutorials) << qPrintable(error);
    QStringList ids;
    for (const VideoTutorial &t : *tutorials)
        ids << t.id;
    for (int topic = 0; topic <= int(HelpTopic::windowUnderTheMouse); ++topic)
        EXPECT_EQ(ids.count(tutorialIdentifier(HelpTopic(topic))), 1) << qPrintable(tutorialIdentifier(HelpTopic(topic)));

    // No address configured: nothing to play, so no tutorial is offered.
    TutorialsManager manager(QString::fromLatin1(TutorialsManager::defaultListPath), addresses({}));
    EXPECT_TRUE(manager.tutorials().isEmpty());
    EXPECT_FALSE(manager.tutorial(HelpTopic::basicActions));
}

TEST_F(TutorialsManagerTest, AddressesComeFromTheSettingsAndOnlyHttpsOrLocalFilesAreKept)
{
    const QString path = write(plist({{u"basicActions"_s, u"Basics"_s, u"https://videos.example/basics.mp4"_s},
                                      {u"importLayouts"_s, u"Import"_s, u""_s},
                                      {u"layoutExport"_s, u"Export"_s, u"http://videos.example/export.mp4"_s},
                                      {u"createCustomLayouts"_s, u"Custom"_s, u"https://videos.example/old.mp4"_s},
                                      {u"assigningShortcuts"_s, u"Shortcuts"_s, u"ftp://videos.example/s.mp4"_s}}));
    TutorialsManager manager(path, addresses({{u"importLayouts"_s, u"file:///srv/videos/import.mp4"_s},
                                             {u"createCustomLayouts"_s, u"https://cdn.example/custom.mp4"_s}}));
    const QList<VideoTutorial> expected = {
        {u"basicActions"_s, u"Basics"_s, u"https://videos.example/basics.mp4"_s},
        {u"importLayouts"_s, u"Import"_s, u"file:///srv/videos/import.mp4"_s},
        {u"createCustomLayouts"_s, u"Custom"_s, u"https://cdn.example/custom.mp4"_s},
    };
    EXPECT_EQ(manager.tutorials(), expected);
    EXPECT_EQ(manager.tutorial(HelpTopic::importLayouts)->url, u"file:///srv/videos/import.mp4"_s);
    EXPECT_FALSE(manager.tutorial(HelpTopic::layoutExport)) << "plain http is not played";
    EXPECT_FALSE(manager.tutorial(HelpTopic::windowUnderTheMouse)) << "a topic without a tutorial";
}

TEST_F(TutorialsManagerTest, TheFirstTutorialOfATopicInFileOrderWins)
{
    const QString path = write(plist({{u"basicActions"_s, u"Zebra"_s, u"https://v.example/1.mp4"_s},
                                      {u"basicActions"_s, u"Alpha"_s, u"https://v.example/2.mp4"_s}}));
    TutorialsManager manager(path, addresses({}));
    EXPECT_EQ(manager.tutorial(HelpTopic::basicActions)->name, u"Zebra"_s);
}

TEST_F(TutorialsManagerTest, UnreadableListsGiveAnEmptyListForTheRun)
{
    const struct {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"not xml", "tutorials"},
        {"not a property list", "<html><array/></html>"},
        {"a dictionary at the top", "<plist><dict/></plist>"},
        {"a tutorial without a name", "<plist><array><dict><key>id</key><string>a</string>"
                                      "<key>url</key><string>https://v.example/a</string></dict></array></plist>"},
        {"a number where a string goes", "<plist><array><dict><key>id</key><integer>1</integer></dict></array></plist>"},
        {"cut short", "<plist><array><dict><key>id</key><string>a</string>"},
    };
    for (const auto &c : cases) {
        TutorialsManager manager(write(c.content), addresses({}));
        EXPECT_TRUE(manager.tutorials().isEmpty()) << c.name;
    }

    // Read once: a list that appears later is not read again.
    const QString path = m_dir.filePath(u"missing.plist"_s);
    TutorialsManager manager(path, addresses({}));
    EXPECT_TRUE(manager.tutorials().isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(plist({{u"basicActions"_s, u"Basics"_s, u"https://v.example/b.mp4"_s}}));
    file.close();
    EXPECT_TRUE(manager.tutorials().isEmpty());
}

TEST_F(TutorialsManagerTest, OnlyARegularFileUpToOneMebibyteIsRead)
{
    const QString fifo = m_dir.filePath(u"fifo.plist"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TutorialsManager fromFifo(fifo, addresses({}));
    EXPECT_TRUE(fromFifo.tutorials().isEmpty()) << "and the read did not block";

    const QByteArray list = plist({{u"basicActions"_s, u"Basics"_s, u"https://v.example/b.mp4"_s}});
    const QByteArray padding(1024 * 1024 - list.size(), ' ');
    TutorialsManager atTheCap(write(list + padding), addresses({}));
    EXPECT_EQ(atTheCap.tutorials().size(), 1);
    TutorialsManager overTheCap(write(list + padding + ' '), addresses({}));
    EXPECT_TRUE(overTheCap.tutorials().isEmpty());
}

TEST(HelpTopic, TextsNameTheTutorials)
{
    const QStringList texts = {u"assigningShortcuts"_s, u"basicActions"_s,  u"createCustomLayouts"_s,
                               u"distanceBetweenWindows"_s, u"layoutExport"_s, u"importLayouts"_s,
                               u"windowUnderTheMouse"_s};
    for (int topic = 0; topic < texts.size(); ++topic)
        EXPECT_EQ(tutorialIdentifier(HelpTopic(topic)), texts[topic]);
}

} // namespace
