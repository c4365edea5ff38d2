// Screens on a real server with two RandR monitors: panels' struts, the
// monitor next door, monitors added and removed at run time, desktop pictures
// and the dock's count of applications; the usable areas kept from their events.

#include "config/AppSettingsStream.h"
#include "LogCapture.h"
#include "QtPrinters.h"
#include "RootBackground.h"
#include "WaitUntil.h"
#include "X11Test.h"
#include "XPanels.h"
#include "XReply.h"
#include "XScreenCache.h"
#include "XScreenWatcher.h"
#include "screens/DesktopPictures.h"
#include "screens/DesktopProbes.h"
#include "screens/DisplayManager.h"
#include "screens/Screen.h"
#include "screens/ScreenDetection.h"
#include "screens/Screens.h"
#include "windows/AccessibilityElement.h"

#include <xcb/xcb.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo;

namespace {

class ScreensX11Test : public test::X11Test
{
protected:
    test::XTestBed::Options bedOptions() const override
    {
        test::XTestBed::Options options;
        options.monitors = {{u"M1"_s, QRect(0, 0, 1280, 800), true}, {u"M2"_s, QRect(1280, 0, 1280, 800), false}};
        return options;
    }

    // A panel along the left edge of M1 that reserves its 40 pixels there.
    static test::TestClientOptions leftPanel()
    {
        return {.geometry = QRect(0, 0, 40, 800),
                .type = test::TestClientOptions::Type::Dock,
                .partialStrut = test::TestClientOptions::PartialStrut{.left = 40, .leftEndY = 799}};
    }

    std::optional<ScreenInfo> screenNamed(const QString &name)
    {
        for (const ScreenInfo &screen : Screens::all()) {
            if (screen.monitorName == name)
                return screen;
        }
        return std::nullopt;
    }

    void setCardinals(xcb_window_t window, const char *property, const QList<uint32_t> &values)
    {
        xcb_change_property(bed->connection(), XCB_PROP_MODE_REPLACE, window, bed->atom(property), XCB_ATOM_CARDINAL, 32,
                            values.size(), values.constData());
        bed->sync();
    }

    std::optional<QImage> capture(const ScreenInfo &screen, const std::optional<QSizeF> &size)
    {
        std::optional<std::optional<QImage>> result;
        DesktopPictures::captureDesktopImage(screen, size, nullptr,
                                             [&](const std::optional<QImage> &image) { result = image; });
        EXPECT_FALSE(result) << "delivered inside the call";
        EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }));
        return result.value_or(std::nullopt);
    }
};

} // namespace

TEST_F(ScreensX11Test, panelStrutShrinksOnlyItsMonitor)
{
    const auto before = screenNamed(u"M1"_s);
    ASSERT_TRUE(before);
    EXPECT_TRUE(before->isMain);
    EXPECT_EQ(before->visibleFrame, before->frame);

    const auto dock = client(leftPanel());
    ASSERT_TRUE(dock);
    ASSERT_TRUE(test::waitUntil([&] { return screenNamed(u"M1"_s)->visibleFrame == QRect(40, 0, 1240, 800); }));
    const auto left = screenNamed(u"M1"_s);
    const auto right = screenNamed(u"M2"_s);
    EXPECT_EQ(right->visibleFrame, right->frame);
    EXPECT_TRUE(left->isVisibleFrameReduced());
    EXPECT_TRUE(isDockOnLeft(*left));
    EXPECT_FALSE(isDockOnLeft(*right));
    EXPECT_FALSE(isStageManagerEnabled());
}

TEST_F(ScreensX11Test, strutOfAWindowOfNoTypeCountsToo)
{
    // A task bar along the bottom of M1 that names no window type, as icewm's does,
    // beside a panel that does. Struts count from the root's edges, and the root
    // reaches below the monitors.
    const xcb_get_geometry_cookie_t cookie = xcb_get_geometry(bed->connection(), bed->root());
    const x11::XReply<xcb_get_geometry_reply_t> root{xcb_get_geometry_reply(bed->connection(), cookie, nullptr)};
    ASSERT_TRUE(root);
    const auto dock = client(leftPanel());
    const auto taskBar = client(
        {.geometry = QRect(0, 774, 1280, 26),
         .type = test::TestClientOptions::Type::Untyped,
         .partialStrut = test::TestClientOptions::PartialStrut{.bottom = root->height - 774, .bottomEndX = 1279}});
    ASSERT_TRUE(dock && taskBar);
    EXPECT_TRUE(test::waitUntil([&] { return screenNamed(u"M1"_s)->visibleFrame == QRect(40, 0, 1240, 774); }))
        << screenNamed(u"M1"_s)->visibleFrame;
    EXPECT_EQ(screenNamed(u"M2"_s)->visibleFrame, QRect(1280, 0, 1280, 800));
}

TEST_F(ScreensX11Test, usableAreasFollowTheirEventsAndAreNotReadAgainMeanwhile)
{
    x11::XScreenCache *cache = x11::XScreenCache::instance();
    ASSERT_TRUE(screenNamed(u"M1"_s));
    const int panelReads = cache->panelReads();
    const int monitorReads = cache->monitorReads();
    for (int i = 0; i < 10; ++i)
        Screens::all();
    EXPECT_EQ(cache->panelReads(), panelReads) << "nothing changed: nothing is read again";
    EXPECT_EQ(cache->monitorReads(), monitorReads);

    // A panel mapped, its strut changed, the panel gone, a monitor added: each reaches the areas.
    auto dock = client(leftPanel());
    ASSERT_TRUE(dock);
    EXPECT_TRUE(test::waitUntil([&] { return screenNamed(u"M1"_s)->visibleFrame == QRect(40, 0, 1240, 800); }));
    setCardinals(dock->window(), "_NET_WM_STRUT_PARTIAL", {60, 0, 0, 0, 0, 799, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(test::waitUntil([&] { return screenNamed(u"M1"_s)->visibleFrame == QRect(60, 0, 1220, 800); }));
    dock.reset();
    EXPECT_TRUE(test::waitUntil([&] { return screenNamed(u"M1"_s)->visibleFrame == QRect(0, 0, 1280, 800); }));
    ASSERT_TRUE(bed->addMonitor({u"M3"_s, QRect(2560, 0, 1024, 768), false}));
    EXPECT_TRUE(test::waitUntil([&] { return screenNamed(u"M3"_s).has_value(); }));
    EXPECT_EQ(screenNamed(u"M3"_s)->visibleFrame, QRect(2560, 0, 1024, 768));
}

TEST_F(ScreensX11Test, openingWindowsReadsOnlyTheNewOnesAndADockMayReserveRoomLater)
{
    x11::XScreenCache *cache = x11::XScreenCache::instance();
    ASSERT_TRUE(screenNamed(u"M1"_s));
    const int panelReads = cache->panelReads();
    std::vector<std::unique_ptr<test::TestClient>> windows;
    for (int i = 0; i < 3; ++i)
        windows.push_back(client({.geometry = QRect(100 + 50 * i, 100, 200, 150)}));
    ASSERT_TRUE(test::waitUntil([&] { return x11::XPanels::clientList(*x11::XConnection::instance()).size() >= 3; }));
    ASSERT_TRUE(screenNamed(u"M1"_s));
    EXPECT_EQ(cache->panelReads(), panelReads) << "ordinary windows change no usable area";

    auto dock = client({.geometry = QRect(0, 0, 40, 800), .type = test::TestClientOptions::Type::Dock});
    ASSERT_TRUE(dock);
    ASSERT_TRUE(test::waitUntil([&] { return x11::XPanels::clientList(*x11::XConnection::instance()).size() >= 4; }));
    setCardinals(dock->window(), "_NET_WM_STRUT_PARTIAL", {40, 0, 0, 0, 0, 799, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(test::waitUntil([&] { return screenNamed(u"M1"_s)->visibleFrame == QRect(40, 0, 1240, 800); }));
}

TEST_F(ScreensX11Test, windowOnTheRightMonitorHasTheLeftAsNeighbour)
{
    const auto onRight = client({.geometry = QRect(1500, 200, 300, 200)});
    ASSERT_TRUE(onRight);
    const AccessibilityElementPtr window = AccessibilityElement::window(frame(onRight->window()).center());
    ASSERT_TRUE(window);
    const auto usable = ScreenDetection().usableScreens(window.get());
    ASSERT_TRUE(usable && usable->adjacentScreens);
    EXPECT_EQ(usable->currentScreen.monitorName, u"M2"_s);
    EXPECT_EQ(usable->adjacentScreens->prev.monitorName, u"M1"_s);
    EXPECT_EQ(usable->frameOfCurrentScreen, QRect(1280, 0, 1280, 800));
    EXPECT_EQ(usable->numScreens, 2);

    // No window in particular: the screen at the origin.
    EXPECT_EQ(ScreenDetection().usableScreens(nullptr)->currentScreen.monitorName, u"M1"_s);
}

TEST_F(ScreensX11Test, dockCountsApplicationsWithNormalWindows)
{
    const auto &probes = DesktopProbes::current();
    EXPECT_EQ(probes.regularApplicationCount(), 0);
    std::vector<std::unique_ptr<test::TestClient>> clients;
    using Type = test::TestClientOptions::Type;
    for (const test::TestClientOptions &options : {test::TestClientOptions{.pid = 4001},
                                                    test::TestClientOptions{.pid = 4001},
                                                    test::TestClientOptions{.pid = 4002},
                                                    test::TestClientOptions{.type = Type::Dialog, .pid = 4003},
                                                    test::TestClientOptions{.type = Type::Dock, .pid = 4004}}) {
        clients.push_back(client(options));
        ASSERT_TRUE(clients.back());
    }
    EXPECT_EQ(probes.regularApplicationCount(), 2);
}

TEST_F(ScreensX11Test, monitorAddedAtRunTimeIsConfiguredAndKept)
{
    test::LogCapture log("paneo.engine.screens");
    AppSettingsStream settings;
    settings.reset();
    DisplayManager manager(&settings, {&paneo::Display::onlineDisplays, &Screens::all});
    QObject::connect(x11::XScreenWatcher::instance(), &x11::XScreenWatcher::monitorsChanged, &manager,
                     &DisplayManager::handleReconfiguration);
    ASSERT_EQ(manager.displays().size(), 2);
    EXPECT_EQ(settings.displayConfiguration()->size(), 2);

    ASSERT_TRUE(bed->addMonitor({u"M3"_s, QRect(2560, 0, 1024, 768), false}));
    ASSERT_TRUE(test::waitUntil([&] { return log.contains(u"Monitor added"_s); }));
    ASSERT_EQ(manager.displays().size(), 3);
    const QString added = manager.displays().last().uuid;
    EXPECT_EQ(DisplayConfiguration::fromData(settings.displayConfiguration()->value(added)), DisplayConfiguration{});
    EXPECT_EQ(manager.displaysState()->size(), 3);

    ASSERT_TRUE(bed->removeMonitor(u"M3"_s));
    ASSERT_TRUE(test::waitUntil([&] { return log.contains(u"Monitor removed"_s); }));
    EXPECT_EQ(manager.displays().size(), 2);
    EXPECT_TRUE(settings.displayConfiguration()->contains(added));

    // Ids are the same when the displays are read again.
    EXPECT_EQ(paneo::Display::onlineDisplays(), manager.displays());
}

TEST_F(ScreensX11Test, desktopPictureIsTheRootBackgroundOfEachMonitor)
{
    const auto left = screenNamed(u"M1"_s);
    const auto right = screenNamed(u"M2"_s);
    ASSERT_TRUE(left && right);
    test::LogCapture log("paneo.engine.screens");
    EXPECT_FALSE(capture(*left, std::nullopt));
    EXPECT_TRUE(log.contains(u"Could not fetch root pixmap with desktop image"_s));

    test::setTwoColourRootBackground(*bed, 0xff0000, 0x0000ff, 1280);
    const auto leftImage = capture(*left, std::nullopt);
    ASSERT_TRUE(leftImage);
    EXPECT_EQ(leftImage->size(), QSize(1280, 800));
    EXPECT_EQ(leftImage->pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(leftImage->pixelColor(1279, 799), QColor(Qt::red));

    const auto rightImage = capture(*right, QSizeF(256, 100));
    ASSERT_TRUE(rightImage);
    EXPECT_EQ(rightImage->size(), QSize(256, 160));
    EXPECT_EQ(rightImage->pixelColor(128, 80), QColor(Qt::blue));
}

TEST_F(ScreensX11Test, observerHearsDesktopMonitorAndStrutChanges)
{
    const auto dock = client(leftPanel());
    ASSERT_TRUE(dock);
    QList<Screen::State> states;
    Screen *screen = Screen::shared();
    QObject::connect(screen, &Screen::didChangeScreen, screen, [&](Screen::State state) { states.append(state); });
    ASSERT_TRUE(test::waitUntil([&] { return states.contains(Screen::State::initial); }));

    const auto await = [&](Screen::State state) {
        const bool arrived = test::waitUntil([&] { return states.contains(state); });
        states.clear();
        return arrived;
    };
    EXPECT_EQ(bed->run(u"wmctrl"_s, {u"-s"_s, u"1"_s}), 0);
    EXPECT_TRUE(await(Screen::State::activeSpaceChanged));

    setCardinals(dock->window(), "_NET_WM_STRUT_PARTIAL", {60, 0, 0, 0, 0, 799, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(await(Screen::State::screenParametersChanged));

    ASSERT_TRUE(bed->addMonitor({u"M3"_s, QRect(2560, 0, 1024, 768), false}));
    EXPECT_TRUE(await(Screen::State::displaysChanged));
}
