// The tray icon with a real tray host (trayer): shown and hidden by the setting,
// held back behind the permission window, and taken in by a tray host that
// starts after the application or starts again.

#include "AccessibilityWindowController.h"
#include "AppDelegate.h"
#include "config/AppSettingsStream.h"
#include "TrayHost.h"
#include "WaitUntil.h"
#include "X11Test.h"
#include "windows/AccessibilityHelper.h"

#include <x11/XProperty.h>
#include <x11/XReply.h>

#include <QPixmap>
#include <QSystemTrayIcon>
#include <optional>
#include <xcb/xcb.h>

using namespace paneo;
using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Windows that speak XEmbed and were taken in by another window: tray icons.
int embeddedIcons(xcb_connection_t *c, xcb_window_t window, xcb_window_t root, xcb_atom_t xembedInfo)
{
    const x11::PendingReply<xcb_query_tree_reply> tree{c, xcb_query_tree(c, window)};
    if (!tree)
        return 0;
    int count = 0;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const x11::PropertyReply info(c, x11::requestProperty(c, children[i], xembedInfo, XCB_ATOM_ANY, 2));
        if (info.exists() && window != root)
            ++count;
        count += embeddedIcons(c, children[i], root, xembedInfo);
    }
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
        if (startsTrayHost()) {
            trayHost.emplace(*bed);
            ASSERT_TRUE(trayHost->start()) << "trayer did not start";
        }
        AccessibilityHelper::setWindowFactory(AccessibilityWindowController::factory());
        // The onboarding of a first start would be one more window speaking XEmbed.
        AppSettingsStream::shared()->setFirstLaunch(false);
    }

    void TearDown() override
    {
        delegate.reset();
        trayHost.reset();
        X11Test::TearDown();
    }

    virtual bool startsTrayHost() const { return true; }

    int icons() { return embeddedIcons(bed->connection(), bed->root(), bed->root(), bed->atom("_XEMBED_INFO")); }

    std::optional<TrayHost> trayHost;
    std::unique_ptr<AppDelegate> delegate;
};

class LateTrayHostTest : public TrayTest
{
protected:
    bool startsTrayHost() const override { return false; }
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

// The icon does not wait for the windows and the shortcuts: they follow on the
// next turns of the event loop, and the icon's menu once they are made.
TEST_F(TrayTest, TheIconComesBeforeTheWindowsAndItsMenuAfterThem)
{
    delegate = std::make_unique<AppDelegate>();
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(delegate->item());
    EXPECT_FALSE(delegate->mainWindowController());
    EXPECT_FALSE(delegate->item()->contextMenu());
    ASSERT_TRUE(waitUntil([this] { return delegate->item()->contextMenu() != nullptr; }));
    EXPECT_TRUE(delegate->mainWindowController());
    EXPECT_TRUE(waitUntil([this] { return icons() == 1; }));
}

// A later start's request that comes before the windows are made makes them first.
TEST_F(TrayTest, ARequestBeforeTheWindowsAreMadeMakesThemFirst)
{
    delegate = std::make_unique<AppDelegate>();
    delegate->applicationDidFinishLaunching();
    ASSERT_FALSE(delegate->mainWindowController());
    const SingleInstance::Answer answer = delegate->handleRequest({});
    EXPECT_EQ(answer.status, SingleInstance::Answer::Status::Done);
    EXPECT_TRUE(delegate->mainWindowController());
    EXPECT_TRUE(waitUntil([this] { return delegate->item()->contextMenu() != nullptr; }));
}

TEST_F(TrayTest, AHiddenIconStaysHiddenAtStart)
{
    AppSettingsStream::shared()->setHideMenuBarIcon(true);
    delegate = std::make_unique<AppDelegate>();
    delegate->applicationDidFinishLaunching();
    EXPECT_FALSE(delegate->item());
    // An icon of the test's own, asked for after the start: once the tray has
    // taken it in, it has taken in anything the start asked for before it.
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    QSystemTrayIcon marker{QIcon(blue)};
    marker.show();
    ASSERT_TRUE(waitUntil([this] { return icons() >= 1; })) << "the tray took in the test's icon";
    EXPECT_EQ(icons(), 1) << "no icon of the application's";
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

TEST_F(LateTrayHostTest, ATrayHostThatStartsAfterTheApplicationGetsTheIcon)
{
    delegate = std::make_unique<AppDelegate>();
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(waitUntil([this] { return delegate->item() != nullptr; }));
    EXPECT_EQ(icons(), 0);

    trayHost.emplace(*bed);
    ASSERT_TRUE(trayHost->start()) << "trayer did not start";
    EXPECT_TRUE(waitUntil([this] { return icons() == 1; })) << "the icon is embedded in the late tray";
}

TEST_F(TrayTest, ATrayHostThatStartsAgainGetsTheIconAgain)
{
    delegate = std::make_unique<AppDelegate>();
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(waitUntil([this] { return icons() == 1; }));

    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE(restart);
        trayHost.reset();
        ASSERT_TRUE(waitUntil([this] { return icons() == 0; })) << "the old tray is gone";
        trayHost.emplace(*bed);
        ASSERT_TRUE(trayHost->start()) << "trayer did not start again";
        EXPECT_TRUE(waitUntil([this] { return icons() == 1; })) << "the icon is embedded in the new tray";
    }
}
