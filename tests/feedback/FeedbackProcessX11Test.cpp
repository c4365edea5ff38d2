// The real paneo executable with a tray host: "Send feedback" from the tray
// menu opens the feedback window, and the form typed into it arrives as a
// card on a fake board that the settings file (XDG_CONFIG_HOME) points to.

#include "FakeTrelloBoard.h"
#include "PaneoProcess.h"
#include "QtPrinters.h"
#include "TrayHost.h"
#include "WaitUntil.h"
#include "X11Test.h"

#include <QDir>
#include <QSettings>
#include <SettingsFile.h>
#include <X11/keysym.h>
#include <optional>

using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kStartTimeoutMs = 10000;
const QString key = u"0123456789abcdef0123456789abcdef"_s;
const QString token = u"fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210"_s;

class FeedbackProcessTest : public X11Test
{
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        if (HasFatalFailure())
            return;
        trayHost.emplace(*bed);
        ASSERT_TRUE(trayHost->start()) << "trayer did not start";
    }

    void TearDown() override
    {
        paneo.kill();
        trayHost.reset();
        X11Test::TearDown();
    }

    void configureBoard(const QUrl &api)
    {
        QSettings settings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(u"services/trelloApiUrl"_s, api.toString());
        settings.setValue(u"services/trelloKey"_s, key);
        settings.setValue(u"services/trelloToken"_s, token);
        settings.setValue(u"services/trelloMember"_s, u"maker"_s);
    }

    QStringList visibleWindows()
    {
        const QString found = xdotool({u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(paneo.processId())});
        return found.isEmpty() ? QStringList() : found.split(u'\n');
    }

    QString feedbackWindow()
    {
        return xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^Send Feedback$"_s});
    }

    // The tray icon's centre in root coordinates.
    QPoint iconCentre(const QString &window)
    {
        const QStringList lines = xdotool({u"getwindowgeometry"_s, u"--shell"_s, window}).split(u'\n');
        QMap<QString, int> values;
        for (const QString &line : lines)
            values.insert(line.section(u'=', 0, 0), line.section(u'=', 1).toInt());
        return {values[u"X"_s] + values[u"WIDTH"_s] / 2, values[u"Y"_s] + values[u"HEIGHT"_s] / 2};
    }

    std::optional<TrayHost> trayHost;
    PaneoProcess paneo;
};

} // namespace

TEST_F(FeedbackProcessTest, SendFeedbackFromTheTrayMenuMakesACard)
{
    // The tray menu's "Send feedback" opens the window; a typed form becomes a card with the system profile.
    FakeTrelloBoard board(key, token);
    const QString paneoBoard = board.addBoard(u"Paneo"_s);
    board.addLabel(paneoBoard, u"Feedback"_s, u"green"_s);
    board.addList(paneoBoard, u"Paneo Feeback"_s);
    board.addMember(paneoBoard, u"The Maker"_s, u"maker"_s);
    configureBoard(board.url());
    ASSERT_TRUE(paneo.start());

    // The tray icon is paneo's one visible window until the menu opens.
    QStringList windows;
    ASSERT_TRUE(waitUntil([&] { return (windows = visibleWindows()).size() == 1; }, kStartTimeoutMs))
        << "paneo's tray icon is embedded";
    const QPoint icon = iconCentre(windows.first());
    bed->click(icon.x(), icon.y());
    ASSERT_TRUE(waitUntil([&] { return visibleWindows().size() == 2; })) << "a click opens the tray menu";
    // The open menu holds the keyboard and carries out the shortcut shown beside "Send feedback".
    pressKeys({XK_Control_L, XK_f});

    QString window;
    ASSERT_TRUE(waitUntil([&] { return !(window = feedbackWindow()).isEmpty(); }, kStartTimeoutMs))
        << "the feedback window opens";
    ASSERT_TRUE(paneo.waitForLog("Logs generated at: ", kStartTimeoutMs))
        << "the logs are exported for it";
    ASSERT_EQ(bed->run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, window}), 0);
    // The name field takes the focus once the loading view has gone.
    ASSERT_EQ(bed->run(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"20"_s, u"Ana"_s}), 0);
    pressKeys({XK_Tab});
    ASSERT_EQ(bed->run(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"20"_s, u"ana@example.org"_s}), 0);
    ASSERT_EQ(bed->run(u"xdotool"_s, {u"key"_s, u"alt+s"_s}), 0);

    ASSERT_TRUE(waitUntil([&] { return board.attachments().size() == 1; }, kStartTimeoutMs))
        << board.callLines().join(u", "_s).toStdString();
    ASSERT_EQ(board.cards().size(), 1);
    EXPECT_EQ(board.cards()[0].value(u"name"_s), u"Feedback | "_s);
    EXPECT_EQ(board.cards()[0].value(u"desc"_s),
              u"**Name:** Ana\n**Email:** ana@example.org\n\n**Message:**\n\n"_s);
    const FakeTrelloBoard::Part &profile = board.attachments()[0].parts.value(0);
    EXPECT_EQ(profile.fileName, u"system-profile.txt"_s);
    EXPECT_TRUE(profile.data.contains("Window manager: Openbox")) << profile.data.constData();
    EXPECT_TRUE(profile.data.contains("Monitors:\n  M1 (primary): 1280 x 800 at 0,0")) << profile.data.constData();
    EXPECT_TRUE(profile.data.contains("Staring the app. Version: ")) << "the exported log is included";
    EXPECT_TRUE(waitUntil([&] { return feedbackWindow().isEmpty(); })) << "a sent form closes its window";
    EXPECT_TRUE(waitUntil([&] {
        return !xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^Feedback Sent$"_s}).isEmpty();
    })) << "and thanks";
    EXPECT_FALSE(paneo.log().contains(key.toUtf8()));
    EXPECT_FALSE(paneo.log().contains(token.toUtf8()));
}
