// The help window and the tutorials window playing a real, short video made
// for the test: it loops, a second topic replaces the first player, closing
// stops it, and the tutorials list is sorted and numbered.

#include "help/HelpWindowController.h"
#include "help/TutorialsManager.h"
#include "help/TutorialsViewController.h"
#include "help/VideoPlayerView.h"

#include "controls/ProgressIndicator.h"
#include <WaitUntil.h>
#include <X11Test.h>

#include <QFile>
#include <QLabel>
#include <QMediaPlayer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo;

namespace {

class HelpWindowX11Test : public test::X11Test
{
protected:
    void SetUp() override
    {
        test::X11Test::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_first = makeVideo(u"first.mp4"_s);
        m_second = makeVideo(u"second.mp4"_s);
    }

    // A one-second test picture, made with ffmpeg.
    QUrl makeVideo(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QProcess ffmpeg;
        ffmpeg.start(u"ffmpeg"_s, {u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                                  u"testsrc=size=160x120:rate=10:duration=1"_s, u"-pix_fmt"_s, u"yuv420p"_s, path});
        EXPECT_TRUE(ffmpeg.waitForFinished(30000)) << "ffmpeg is needed (scripts/install-deps)";
        EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().constData();
        return QUrl::fromLocalFile(path);
    }

    QString writeList(const QByteArray &dicts)
    {
        const QString path = m_dir.filePath(u"tutorials.plist"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<plist version=\"1.0\"><array>" + dicts + "</array></plist>");
        return path;
    }

    static QByteArray entry(const char *id, const char *name)
    {
        return QByteArray("<dict><key>id</key><string>") + id + "</string><key>name</key><string>" + name
            + "</string><key>url</key><string></string></dict>";
    }

    TutorialsManager::AddressLookup addresses() const
    {
        return [first = m_first, second = m_second](const QString &id) {
            return id == u"basicActions" ? first.toString() : id == u"importLayouts" ? second.toString() : QString();
        };
    }

    // The plugin's player, once the view has played something.
    static QMediaPlayer *playerOf(VideoPlayerView *view) { return view->findChild<QMediaPlayer *>(); }

    // Waits until the player's position wraps back towards the start.
    static bool loops(QMediaPlayer *player)
    {
        qint64 furthest = 0;
        bool wrapped = false;
        const auto connection = QObject::connect(player, &QMediaPlayer::positionChanged, [&](qint64 position) {
            if (position + 300 < furthest)
                wrapped = true;
            furthest = std::max(furthest, position);
        });
        const bool result = test::waitUntil([&] { return wrapped; }, 15000);
        QObject::disconnect(connection);
        return result;
    }

    QTemporaryDir m_dir;
    QUrl m_first;
    QUrl m_second;
};

TEST_F(HelpWindowX11Test, PlaysTheTopicsVideoInALoopWithOnePlayer)
{
    TutorialsManager manager(writeList(entry("basicActions", "Basics") + entry("importLayouts", "Import")),
                             addresses());
    HelpWindowController window(&manager);
    VideoPlayerView *view = window.contentViewController()->playerView();

    window.show(HelpTopic::windowUnderTheMouse);
    EXPECT_FALSE(window.isVisible()) << "a topic without a tutorial opens nothing";
    EXPECT_EQ(playerOf(view), nullptr) << "no player before a video plays";

    window.show(HelpTopic::basicActions);
    ASSERT_TRUE(window.isVisible());
    QMediaPlayer *player = playerOf(view);
    ASSERT_NE(player, nullptr) << "the video plugin did not load";
    EXPECT_EQ(player->source(), m_first);
    ASSERT_TRUE(test::waitUntil([&] { return player->mediaStatus() == QMediaPlayer::BufferedMedia; }, 15000))
        << "status " << int(player->mediaStatus()) << ", error: " << qPrintable(player->errorString());
    EXPECT_FALSE(view->loadingIndicator()->isVisible()) << "the spinner outlived the buffering";
    ASSERT_TRUE(loops(player)) << "the video did not start over";
    EXPECT_EQ(player->playbackState(), QMediaPlayer::PlayingState);

    // A second topic replaces the first video: one player, playing the new one.
    window.show(HelpTopic::importLayouts);
    EXPECT_EQ(window.findChildren<QMediaPlayer *>().size(), 1);
    EXPECT_EQ(player->source(), m_second);
    ASSERT_TRUE(test::waitUntil([&] { return player->playbackState() == QMediaPlayer::PlayingState
                                             && player->mediaStatus() == QMediaPlayer::BufferedMedia; },
                                15000));

    window.close();
    EXPECT_EQ(player->playbackState(), QMediaPlayer::StoppedState);
    EXPECT_TRUE(player->source().isEmpty());

    // Opened again, the video starts from the beginning.
    window.show(HelpTopic::basicActions);
    EXPECT_EQ(player->source(), m_first);
    EXPECT_LT(player->position(), 500);
    window.close();
}

TEST_F(HelpWindowX11Test, TutorialsAreSortedByNameNumberedAndTheFirstPlays)
{
    TutorialsManager manager(writeList(entry("basicActions", "b") + entry("importLayouts", "a")
                                       + entry("layoutExport", "c")),
                             [&](const QString &id) { return id == u"layoutExport" ? m_first.toString()
                                                                                       : addresses()(id); });
    TutorialsViewController tutorials(&manager);
    tutorials.show();
    QStringList rows;
    for (TutorialNameView *row : tutorials.rows())
        rows << row->nameLabel()->text();
    EXPECT_EQ(rows, (QStringList{u"1. a"_s, u"2. b"_s, u"3. c"_s}));
    ASSERT_EQ(tutorials.selectedTutorialView(), tutorials.rows().first());
    QMediaPlayer *player = playerOf(tutorials.playerView());
    ASSERT_NE(player, nullptr) << "the video plugin did not load";
    EXPECT_EQ(player->source(), m_second) << "the first row, a, plays";

    // Clicking the selected row again does not restart it; another row plays its own.
    tutorials.rows().first()->select();
    EXPECT_EQ(player->source(), m_second);
    tutorials.rows()[1]->select();
    EXPECT_EQ(player->source(), m_first);
    EXPECT_FALSE(tutorials.rows().first()->isSelected());
    ASSERT_TRUE(test::waitUntil([&] { return player->mediaStatus() == QMediaPlayer::BufferedMedia; }, 15000));

    tutorials.onDone();
    EXPECT_FALSE(tutorials.isVisible());
    EXPECT_EQ(player->playbackState(), QMediaPlayer::StoppedState);
}

TEST_F(HelpWindowX11Test, WithoutTutorialsTheWindowSaysSo)
{
    TutorialsManager manager(writeList(entry("basicActions", "Basics")), [](const QString &) { return QString(); });
    TutorialsViewController tutorials(&manager);
    tutorials.show();
    EXPECT_TRUE(tutorials.rows().isEmpty());
    EXPECT_TRUE(tutorials.playerView()->messageLabel()->isVisible());
    EXPECT_FALSE(tutorials.playerView()->messageLabel()->text().isEmpty());
    EXPECT_TRUE(tutorials.playerView()->source().isEmpty());
    EXPECT_EQ(playerOf(tutorials.playerView()), nullptr) << "nothing played, so the plugin's player was not made";
}

} // namespace
