// The tray icon with a real tray host (trayer): shown and hidden by the setting,
// and held back behind the permission window.

#include "AccessibilityWindowController.h"
#include "AppDelegate.h"
#include "AppSettingsStream.h"
#include "WaitUntil.h"
#include "X11Test.h"
#include "windows/AccessibilityHelper.h"

#include <QProcess>
#include <QSystemTrayIcon>
#include <xcb/xcb.h>

using namespace paneo;
using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, false, strlen(name), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

bool trayHostRuns(xcb_connection_t *c)
{
    auto *reply = xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, atom(c, "_NET_SYSTEM_TRAY_S0")), nullptr);
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    free(reply);
    return owned;
}

// Windows that speak XEmbed and were taken in by another window: tray icons.
int embeddedIcons(xcb_connection_t *c, xcb_window_t window, xcb_window_t root, xcb_atom_t xembedInfo)
{
    auto *tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (!tree)
        return 0;
    int count = 0;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        auto *info = xcb_get_property_reply(
            c, xcb_get_property(c, false, children[i], xembedInfo, XCB_ATOM_ANY, 0, 2), nullptr);
        if (info && info->type != XCB_ATOM_NONE && window != root)
            ++count;
        free(info);
        count += embeddedIcons(c, children[i], root, xembedInfo);
    }
    free(tree);
    return count;
}

class TrayTest : public X11Test
{
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        if (HasFatalFailure())
            return;
        trayer.setProgram(u"trayer"_s);
        trayer.setArguments({u"--edge"_s, u"top"_s, u"--align"_s, u"right"_s, u"--widthtype"_s, u"request"_s});
        trayer.setStandardOutputFile(QProcess::nullDevice());
        trayer.setStandardErrorFile(QProcess::nullDevice());
        trayer.start();
        ASSERT_TRUE(waitUntil([this] { return trayHostRuns(bed->connection()); }, 10000)) << "trayer did not start";
        AccessibilityHelper::setWindowFactory(AccessibilityWindowController::factory());
        // The onboarding of a first start would be one more window speaking XEmbed.
        AppSettingsStream::shared()->setFirstLaunch(false);
    }

    void TearDown() override
    {
        delegate.reset();
        trayer.kill();
        trayer.waitForFinished(2000);
        X11Test::TearDown();
    }

    int icons() { return embeddedIcons(bed->connection(), bed->root(), bed->root(), atom(bed->connection(), "_XEMBED_INFO")); }

    QProcess trayer;
    std::unique_ptr<AppDelegate> delegate;
};

class TrayWithoutWindowManagerTest : public TrayTest
{
protected:
    XTestBed::Options bedOptions() const override
    {
        XTestBed::Options options;
        options.windowManager = false;
        return options;
    }
};

} // namespace

TEST_F(TrayTest, StartsWithItsIconInTheTrayAndFollowsTheHideSetting)
{
    delegate = std::make_unique<AppDelegate>();
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(delegate->item());
    EXPECT_TRUE(waitUntil([this] { return icons() == 1; })) << "the icon is embedded in the tray";

    AppSettingsStream *settings = AppSettingsStream::shared();
    settings->setHideMenuBarIcon(true);
    settings->publish(AppSettingsKey::hideMenuBarIcon);
    EXPECT_FALSE(delegate->item());
    EXPECT_TRUE(waitUntil([this] { return icons() == 0; }));

    settings->setHideMenuBarIcon(false);
    settings->publish(AppSettingsKey::hideMenuBarIcon);
    ASSERT_TRUE(delegate->item());
    EXPECT_TRUE(waitUntil([this] { return icons() == 1; }));
}

TEST_F(TrayTest, AHiddenIconStaysHiddenAtStart)
{
    AppSettingsStream::shared()->setHideMenuBarIcon(true);
    delegate = std::make_unique<AppDelegate>();
    delegate->applicationDidFinishLaunching();
    EXPECT_FALSE(delegate->item());
    spinEventLoop(300);
    EXPECT_EQ(icons(), 0);
    AppSettingsStream::shared()->setHideMenuBarIcon(false);
}

TEST_F(TrayWithoutWindowManagerTest, WaitsBehindThePermissionWindowUntilAWindowManagerRuns)
{
    AppSettingsStream *settings = AppSettingsStream::shared();
    delegate = std::make_unique<AppDelegate>();
    delegate->applicationDidFinishLaunching();
    EXPECT_FALSE(delegate->item());
    ASSERT_TRUE(delegate->accessibilityHelper()->isWaiting());
    ASSERT_TRUE(delegate->accessibilityHelper()->accessibilityWindowController());

    // A change made while waiting still counts once the gate opens.
    settings->setHideMenuBarIcon(true);
    settings->publish(AppSettingsKey::hideMenuBarIcon);
    settings->setHideMenuBarIcon(false);
    settings->publish(AppSettingsKey::hideMenuBarIcon);

    ASSERT_TRUE(bed->startWindowManager());
    EXPECT_TRUE(waitUntil([this] { return delegate->item() != nullptr; }, 3000));
    EXPECT_FALSE(delegate->accessibilityHelper()->isWaiting());
    EXPECT_TRUE(waitUntil([this] { return icons() == 1; }));

    settings->setHideMenuBarIcon(true);
    settings->publish(AppSettingsKey::hideMenuBarIcon);
    EXPECT_FALSE(delegate->item()) << "the settings handler is alive after a late start";
    settings->setHideMenuBarIcon(false);
}
