// The floating window on a real server with openbox: above on every desktop
// (under each window manager), its shape without a compositor, the desktop's
// appearance and reduced motion.

#include "LogCapture.h"

#include "toplevel/Window.h"
#include "toplevel/WindowLayer.h"

#include "config/AppSettingsStream.h"
#include "desktop/AppearanceMonitor.h"

#include <WaitUntil.h>
#include <X11Test.h>

#include <x11/XProperty.h>
#include <x11/XReply.h>

#include <QLabel>
#include <QPalette>
#include <memory>
#include <xcb/xcb.h>

using namespace Qt::Literals::StringLiterals;
using paneo::test::waitUntil;
using paneo::ui::Window;

namespace {

class WindowTest : public paneo::test::X11Test
{
protected:
    // Reads the named property of the given type through XCB and returns its values. An absent
    // property gives an empty list, which the hide check below depends on.
    QList<uint32_t> property(xcb_window_t window, const char *name, xcb_atom_t type)
    {
        xcb_connection_t *c = bed->connection();
        const std::vector<uint32_t> values =
            paneo::x11::PropertyReply(c, paneo::x11::requestProperty(c, window, bed->atom(name), type, 64)).cardinals();
        return QList<uint32_t>(values.begin(), values.end());
    }

    // Requires skip-taskbar, skip-pager and above in _NET_WM_STATE. It also requires a
    // _NET_WM_DESKTOP of 0xFFFFFFFF, which EWMH defines as every desktop.
    bool hasDesktopProperties(xcb_window_t window)
    {
        const QList<uint32_t> states = property(window, "_NET_WM_STATE", XCB_ATOM_ATOM);
        return states.contains(bed->atom("_NET_WM_STATE_SKIP_TASKBAR"))
            && states.contains(bed->atom("_NET_WM_STATE_SKIP_PAGER")) && states.contains(bed->atom("_NET_WM_STATE_ABOVE"))
            && property(window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL) == QList<uint32_t>{0xFFFFFFFF};
    }

    // The fixed 300×200 geometry at 100,100 gives the mask checks below known points. The function
    // waits until the window manager manages the window, and uses EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    std::unique_ptr<Window> showWindow()
    {
        auto window = std::make_unique<Window>(*settings, appearance.get());
        window->setContentView(new QLabel(u"content"_s));
        window->setGeometry(100, 100, 300, 200);
        window->show();
        const auto id = xcb_window_t(window->winId());
        EXPECT_TRUE(bed->waitForManaged(id));
        return window;
    }

    // Made once the test's application object is up: the monitor follows its palette.
    void SetUp() override
    {
        // The base SetUp runs first, so the server and application exist before settings and the
        // monitor are made.
        X11Test::SetUp();
        settings = std::make_unique<paneo::AppSettingsStream>();
        appearance = std::make_unique<paneo::AppearanceMonitor>();
    }

    void TearDown() override
    {
        // Tears down in reverse order, so the monitor and settings go before the base removes the
        // application and server.
        appearance.reset();
        settings.reset();
        X11Test::TearDown();
    }

    std::unique_ptr<paneo::AppSettingsStream> settings;
    std::unique_ptr<paneo::AppearanceMonitor> appearance;
};

class WindowOnEveryDesktopTest : public WindowTest, public testing::WithParamInterface<paneo::test::WindowManager>
{
protected:
    paneo::test::XTestBed::Options bedOptions() const override
    {
        paneo::test::XTestBed::Options options;
        // Each instance of this test starts the window manager named by its parameter.
        options.manager = GetParam();
        return options;
    }

    bool isViewable(xcb_window_t window)
    {
        xcb_connection_t *c = bed->connection();
        const paneo::x11::XReply<xcb_get_window_attributes_reply_t> attributes{
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr)};
        // A failed request gives an empty reply, and a window with no reply counts as not
        // viewable.
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }
};

TEST_F(WindowTest, IsAboveOnEveryDesktopAndOutOfTaskbarAndPager)
{
    auto window = showWindow();
    const auto id = xcb_window_t(window->winId());
    // On failure, the message shows how many states the window had.
    EXPECT_TRUE(waitUntil([&] { return hasDesktopProperties(id); })) << property(id, "_NET_WM_STATE", XCB_ATOM_ATOM).size();

    // The window manager forgets both when the window is withdrawn.
    window->hide();
    // After the hide, the desktop property must disappear. Showing again must then restore every
    // property.
    ASSERT_TRUE(waitUntil([&] { return property(id, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL).isEmpty(); }));
    window->show();
    EXPECT_TRUE(waitUntil([&] { return hasDesktopProperties(id); }));
}

TEST_P(WindowOnEveryDesktopTest, ShowsOnTheCurrentDesktopAndStaysThroughASwitch)
{
    // A window manager that takes "every desktop" only from the sticky state
    // (xfwm4 for undecorated windows) put the window on its last desktop.
    auto window = showWindow();
    const auto id = xcb_window_t(window->winId());
    EXPECT_TRUE(waitUntil([&] { return isViewable(id); })) << "shown on the current desktop";
    // Switches to desktop 1 and waits until xdotool reports it. The window must still be viewable
    // there, which only holds if it is on every desktop.
    ASSERT_EQ(bed->run(u"xdotool"_s, {u"set_desktop"_s, u"1"_s}), 0);
    ASSERT_TRUE(waitUntil([&] { return xdotool({u"get_desktop"_s}) == u"1"_s; }));
    EXPECT_TRUE(waitUntil([&] { return isViewable(id); })) << "and on the next one";
}

// Runs the desktop test under three managers. The generator names each instance after its manager.
INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowOnEveryDesktopTest,
                         testing::Values(paneo::test::WindowManager::Openbox, paneo::test::WindowManager::IceWM,
                                         paneo::test::WindowManager::Xfwm4),
                         [](const testing::TestParamInfo<paneo::test::WindowManager> &manager) {
                             return paneo::test::windowManagerName(manager.param).toStdString();
                         });

TEST_F(WindowTest, WithoutACompositorTheWindowIsOpaqueAndRounded)
{
    auto window = showWindow();
    // With no compositor, the shape comes from a mask. The corner at 0,0 is cut off, the centre at
    // 150,100 stays in, and the content fills the whole window.
    EXPECT_FALSE(Window::isCompositing());
    EXPECT_FALSE(window->mask().isEmpty());
    EXPECT_FALSE(window->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(window->mask().contains(QPoint(150, 100)));
    EXPECT_TRUE(window->contentView()->geometry() == window->rect());
}

TEST_F(WindowTest, TheOpeningFadeFollowsTheSettingAndTheDesktop)
{
    // Verifies the one reduce-motion answer: either the user's setting or the desktop's wish drops the fade.
    struct Case {
        bool setting;
        bool desktop;
        Window::AnimationBehavior expected;
    };
    // Either flag on its own drops the fade, and only with both off is the alertPanel fade kept.
    const Case cases[] = {{false, false, Window::AnimationBehavior::alertPanel},
                          {true, false, Window::AnimationBehavior::none},
                          {false, true, Window::AnimationBehavior::none}};
    const Window window(*settings, appearance.get());
    for (const Case &c : cases) {
        settings->setReduceAnimations(c.setting);
        settings->setDesktopReducesMotion(c.desktop);
        EXPECT_EQ(window.animationBehavior(), c.expected) << "setting " << c.setting << ", desktop " << c.desktop;
    }
    // Turns the user's reduce-animations setting back off once the cases are done.
    settings->setReduceAnimations(false);
}

TEST_F(WindowTest, FollowsTheDesktopsLightOrDarkAppearance)
{
    paneo::test::LogCapture log("paneo.ui");
    // A white Window colour makes the application palette light before the window exists. The
    // window therefore starts in light mode, with a 0xe8f6ff tint at alpha 0.4, and logs the
    // change once.
    QPalette light = QApplication::palette();
    light.setColor(QPalette::Window, Qt::white);
    QApplication::setPalette(light);

    auto window = showWindow();
    window->contentView()->hide(); // paint the material alone
    EXPECT_EQ(window->blurLayer()->backgroundColor, QColor::fromRgbF(0xe8 / 255.f, 0xf6 / 255.f, 1.f, 0.4f));
    EXPECT_EQ(log.count(u"Window interfaceModeChanged to light mode"_s), 1);

    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    // A dark palette makes the monitor switch the window. waitUntil allows for the change arriving
    // later, after which the tint becomes 0x242436 at alpha 0.5.
    QApplication::setPalette(dark);
    EXPECT_TRUE(waitUntil([&] { return log.count(u"Window interfaceModeChanged to dark mode"_s) == 1; }));
    const QColor tint = window->blurLayer()->backgroundColor;
    EXPECT_EQ(tint.rgb() & 0xFFFFFF, 0x242436u);
    EXPECT_NEAR(tint.alphaF(), 0.5, 1e-3);

    // No compositor blends it, so the tint is painted opaque.
    const QImage image = window->grab().toImage();
    // The centre pixel is fully opaque and within 2 of the tint's red and blue, so the
    // half-transparent tint is painted as a solid colour.
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_EQ(centre.alpha(), 255);
    EXPECT_NEAR(centre.red(), 0x24, 2);
    EXPECT_NEAR(centre.blue(), 0x36, 2);
}

} // namespace
