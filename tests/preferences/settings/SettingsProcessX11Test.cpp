// The real paneo executable under the test bed: a second start reopens the
// way in, the settings window; it opens on the General pane, a third start
// makes no second window, and a switch turned with its keyboard mnemonic
// lands in paneo.conf.

#include "PaneoProcess.h"
#include "WaitUntil.h"
#include "X11Test.h"

#include <QSettings>
#include <SettingsFile.h>
#include <X11/keysym.h>

using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kStartTimeoutMs = 10000;

class SettingsProcessTest : public X11Test
{
protected:
    void TearDown() override
    {
        paneo.kill();
        X11Test::TearDown();
    }

    void startPaneo()
    {
        ASSERT_TRUE(paneo.start());
        ASSERT_TRUE(paneo.waitForLog("Global shortcuts in place: ", kStartTimeoutMs)) << "paneo started";
    }

    // A start with nothing to open, which asks the running instance for its settings.
    void startAgain()
    {
        PaneoProcess reopen;
        ASSERT_TRUE(reopen.start());
        ASSERT_TRUE(reopen.waitForEnd(kStartTimeoutMs));
    }

    QStringList settingsWindows()
    {
        return xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^Settings"_s}).split(u'\n', Qt::SkipEmptyParts);
    }

    QString activeWindow() { return xdotool({u"getactivewindow"_s}); }

    static bool storedHideMenuBarIcon()
    {
        QSettings settings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
        return settings.value(u"hideMenuBarIcon"_s, false).toBool();
    }

    PaneoProcess paneo;
};

TEST_F(SettingsProcessTest, ASecondStartOpensTheSettingsWhereASwitchLandsInTheSettingsFile)
{
    startPaneo();
    ASSERT_TRUE(settingsWindows().isEmpty());

    startAgain();
    ASSERT_TRUE(waitUntil([this] { return settingsWindows().size() == 1; }, kStartTimeoutMs))
        << "the settings window opened";
    const QString window = settingsWindows().constFirst();
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == window; }, kStartTimeoutMs)) << "and has the focus";

    // Another start only brings the open window back.
    startAgain();
    bed->sync();
    EXPECT_EQ(settingsWindows(), QStringList{window});

    // Alt+H is "Hide the tray icon" on the General pane, the one shown first.
    ASSERT_FALSE(storedHideMenuBarIcon());
    pressKeys({XK_Alt_L, XK_h});
    EXPECT_TRUE(waitUntil(&storedHideMenuBarIcon, kStartTimeoutMs)) << "the switch reached paneo.conf";
    EXPECT_TRUE(paneo.isRunning());
}

} // namespace
