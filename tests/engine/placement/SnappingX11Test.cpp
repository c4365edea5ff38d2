// Drag-to-restore under openbox, icewm and xfwm4: real clients placed by the
// action executor, real drags on their title bars through XTest; the restored
// window stays under the pointer and goes on following it.

#include "config/AppSettingsStream.h"
#include "LayoutBuilder.h"
#include "QtPrinters.h"
#include "WaitUntil.h"
#include "WindowManagerSync.h"
#include "X11Test.h"
#include "placement/ActionResolverFactory.h"
#include "placement/SnappingManager.h"
#include "placement/WindowHistory.h"
#include "placement/WindowSnapping.h"
#include "screens/Screens.h"
#include "windows/AccessibilityElement.h"

#include <x11/XClientWindow.h>
#include <x11/XConnection.h>
#include <x11/XProperty.h>

#include <xcb/xcb.h>

namespace paneo {
namespace {

using test::layout;
using test::waitUntil;

// 640x400 in the middle of the 1280x800 screen, clear of the edges that openbox makes windows stick to.
const Layout middle = layout({1, 1}, {2, 2}, 4, 4);

// Every case under each window manager: each starts a move on its own motion
// threshold and takes over a running move differently.
class SnappingTest : public test::X11Test, public testing::WithParamInterface<test::WindowManager>
{
protected:
    test::XTestBed::Options bedOptions() const override
    {
        test::XTestBed::Options options;
        options.manager = GetParam();
        return options;
    }

    void SetUp() override
    {
        X11Test::SetUp();
        settings = std::make_unique<AppSettingsStream>();
        windowHistory = std::make_unique<WindowHistory>(x11::XConnection::instance());
        executor = std::make_unique<ActionResolverFactory>(*settings, *windowHistory);
        manager = std::make_unique<SnappingManager>(*settings, *windowHistory, snapping);
        manager->updateMonitor();
        windowManager = std::make_unique<test::WindowManagerSync>(x11::XConnection::instance());
    }

    void TearDown() override
    {
        windowManager.reset();
        manager.reset();
        executor.reset();
        windowHistory.reset();
        settings.reset();
        X11Test::TearDown();
    }

    // Places the window on the layout the way a shortcut would, and waits until
    // the history holds the frame it was given.
    QRect place(xcb_window_t window, const Layout &target = middle)
    {
        std::optional<bool> placed;
        executor->performWindowAction(WindowAction::moveAndResize(target, *Screens::main()),
                                      AccessibilityElement::windowWithNumber(window), [&](bool ok) { placed = ok; });
        EXPECT_TRUE(waitUntil([&] { return placed.has_value(); }));
        EXPECT_EQ(placed, true);
        EXPECT_TRUE(waitUntil([&] { return history()->lastRectangleAction(window) == frame(window); }));
        return frame(window);
    }

    WindowHistory *history() const { return windowHistory.get(); }

    // Whether the window takes its restored size as soon as it moves. openbox
    // takes the move back at the point the pointer must hold; icewm goes on with
    // its own move, holding the window where it was grabbed, and takes the size
    // when that point stays inside it; xfwm4 takes nothing while it moves. Else
    // the size comes back at the drop.
    bool restoresWhileMoving(bool grabbedPointStays) const
    {
        switch (GetParam()) {
        case test::WindowManager::IceWM:
            return grabbedPointStays;
        case test::WindowManager::Xfwm4:
        case test::WindowManager::Xfwm4Composited:
            return false;
        case test::WindowManager::Openbox:
            break;
        }
        return true;
    }

    // A point on the window's title bar, `fromLeft` pixels right of the frame's left edge.
    QPoint titleBar(xcb_window_t window, int fromLeft)
    {
        const x11::ClientWindow client =
            x11::readClientWindow(x11::XConnection::instance(), window, x11::ClientField::Geometry);
        return client.frame.topLeft() + QPoint(fromLeft, client.extents.top / 2);
    }

    // Presses the left button at the point; when the manager listens, waits until it took the window.
    void press(const QPoint &point, xcb_window_t window)
    {
        bed->movePointer(point.x(), point.y());
        bed->pressButton(1);
        if (manager->isMonitoring()) {
            EXPECT_TRUE(waitUntil([&] { return manager->trackedWindowId() == window; }));
        }
    }

    // Moves the pressed pointer from `at` step by step until the window manager
    // changes the window's frame: openbox starts a move or resize on one motion
    // and acts on a later one. Returns where the pointer is. The frame is read
    // once a step: while the manager hands a move back to openbox, the window
    // is at its starting frame for a moment between the cancel and the restart.
    QPoint stepUntilFollowed(xcb_window_t window, QPoint at, const QPoint &step)
    {
        const QRect before = frame(window);
        bool followed = false;
        for (int steps = 0; steps < 10 && !followed; ++steps) {
            at += step;
            bed->movePointer(at.x(), at.y());
            EXPECT_TRUE(windowManager->sync());
            followed = frame(window) != before;
        }
        EXPECT_TRUE(followed) << "the window manager did not follow the pointer";
        return at;
    }

    // Drags the window from `grab` by `by` and drops it. On its first movement
    // the window takes `size`, and from then on the pointer holds it `held`
    // from its top-left corner. Returns the frame it was dropped with.
    QRect drag(xcb_window_t window, const QPoint &grab, const QPoint &by, const QSize &size, const QPoint &held)
    {
        press(grab, window);
        const QPoint at = stepUntilFollowed(window, grab, {6, 5});
        bed->movePointer(at.x() + 10, at.y() + 10);
        EXPECT_TRUE(waitUntil([&] { return frame(window).size() == size; })) << frame(window).size();
        // The window manager has taken over the move again before the next motion.
        EXPECT_TRUE(windowManager->sync());

        const QPoint to = grab + by;
        bed->movePointer(to.x(), to.y());
        EXPECT_TRUE(windowManager->sync());
        EXPECT_EQ(frame(window), QRect(to - held, size));
        bed->releaseButton(1);
        settle();
        return frame(window);
    }

    // Drags the placed window from `grab` by `by` and drops it: it takes `size`,
    // held by the pointer `held` from its top-left corner, while it moves or at
    // the drop, as the window manager allows. Returns the frame it ends with.
    QRect dragRestoring(xcb_window_t window, const QPoint &grab, const QPoint &by, const QSize &size,
                        const QPoint &held, bool grabbedPointStays = true)
    {
        if (restoresWhileMoving(grabbedPointStays))
            return drag(window, grab, by, size, held);
        dragUnchanged(window, grab, by);
        EXPECT_TRUE(waitUntil([&] { return frame(window) == QRect(grab + by - held, size); }))
            << "restored at the drop: " << frame(window);
        return frame(window);
    }

    // A drag that leaves the size alone: the pointer keeps its place on the window.
    QRect dragUnchanged(xcb_window_t window, const QPoint &grab, const QPoint &by)
    {
        const QRect start = frame(window);
        return drag(window, grab, by, start.size(), grab - start.topLeft());
    }

    // After a release: the manager has seen it (when it listens) and the window
    // manager has handled the release and whatever the manager sent for it.
    void settle()
    {
        if (manager->isMonitoring()) {
            EXPECT_TRUE(waitUntil([&] { return !manager->trackedWindowId(); })) << "the release went unseen";
        }
        EXPECT_TRUE(windowManager->sync());
    }

    std::unique_ptr<AppSettingsStream> settings;
    std::unique_ptr<WindowHistory> windowHistory;
    WindowSnapping snapping;
    std::unique_ptr<ActionResolverFactory> executor;
    std::unique_ptr<SnappingManager> manager;
    std::unique_ptr<test::WindowManagerSync> windowManager;
};

const QPoint dragBy(150, 120);

// Where the restored window goes, by where the pointer holds the placed one.
enum class Corner { kept, rightAligned, centred };

TEST_P(SnappingTest, RestoresTheEarlierSizeUnderThePointer)
{
    // The placed window is 640 pixels wide; the title bar buttons sit in its last 60 or so.
    const struct {
        const char *name;
        QRect geometry;
        int grabX;
        Corner corner;
    } cases[] = {
        {"within the earlier width from the left edge", QRect(700, 300, 400, 300), 100, Corner::kept},
        {"within the earlier width from the right edge", QRect(700, 300, 400, 300), 500, Corner::rightAligned},
        {"within neither", QRect(700, 300, 200, 150), 320, Corner::centred},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const auto window = client({.geometry = row.geometry});
        ASSERT_TRUE(window);
        const xcb_window_t id = window->window();
        const QRect original = frame(id);
        const QRect placed = place(id);
        ASSERT_NE(placed.size(), original.size());

        const QPoint grab = titleBar(id, row.grabX);
        const QPoint grabbed = grab - placed.topLeft();
        QPoint held = grabbed;
        if (row.corner == Corner::rightAligned)
            held.rx() -= placed.width() - original.width();
        else if (row.corner == Corner::centred)
            held.setX(original.width() / 2);
        dragRestoring(id, grab, dragBy, original.size(), held, row.corner == Corner::kept);

        EXPECT_FALSE(history()->lastRectangleAction(id)) << "no longer counts as placed";
        EXPECT_EQ(history()->restoreRect(id), original) << "kept for the next placement";
    }
}

TEST_P(SnappingTest, ASecondDragDoesNotResizeAgain)
{
    const auto window = client({.geometry = QRect(700, 300, 400, 300)});
    ASSERT_TRUE(window);
    const xcb_window_t id = window->window();
    const QRect original = frame(id);
    const QRect placed = place(id);
    const QPoint grab = titleBar(id, 100);
    const QRect dropped = dragRestoring(id, grab, dragBy, original.size(), grab - placed.topLeft());

    const QRect again = dragUnchanged(id, titleBar(id, 50), {100, -100});
    EXPECT_EQ(again.size(), original.size());
    EXPECT_EQ(history()->restoreRect(id), dropped) << "the frame the user gave it";
}

TEST_P(SnappingTest, AWindowResizedByItsEdgeIsNotRestoredAndKeepsItsNewSize)
{
    const auto window = client({.geometry = QRect(700, 300, 400, 300)});
    ASSERT_TRUE(window);
    const xcb_window_t id = window->window();
    const QRect placed = place(id);

    // Down by the handle along the bottom edge.
    const x11::ClientWindow client =
        x11::readClientWindow(x11::XConnection::instance(), id, x11::ClientField::Geometry);
    const QPoint handle(placed.center().x(), placed.bottom() - client.extents.bottom / 2);
    press(handle, id);
    stepUntilFollowed(id, handle, {0, 5});
    bed->movePointer(handle.x(), handle.y() + 40);
    ASSERT_TRUE(waitUntil([&] { return frame(id).height() == placed.height() + 40; })) << frame(id);
    bed->releaseButton(1);
    settle();
    const QRect resized = frame(id);
    EXPECT_FALSE(history()->lastRectangleAction(id)) << "resized by the user, no longer placed";

    const QRect moved = dragUnchanged(id, titleBar(id, 100), dragBy);
    EXPECT_EQ(moved.size(), resized.size());
    EXPECT_EQ(history()->restoreRect(id), resized);

    // Placed again, the next drag gives back the size the user chose.
    const QRect placedAgain = place(id);
    const QPoint grab = titleBar(id, 100);
    dragRestoring(id, grab, dragBy, resized.size(), grab - placedAgain.topLeft());
}

TEST_P(SnappingTest, PausingStopsItAndResumingStartsItAgain)
{
    const auto window = client({.geometry = QRect(700, 300, 400, 300)});
    ASSERT_TRUE(window);
    const xcb_window_t id = window->window();
    const QRect original = frame(id);
    place(id);

    snapping.post(false);
    EXPECT_FALSE(manager->isMonitoring());
    dragUnchanged(id, titleBar(id, 100), dragBy);
    EXPECT_FALSE(manager->trackedWindowId());

    // Placed again where the user dropped it, then resumed.
    const QRect placed = place(id);
    snapping.post(true);
    EXPECT_TRUE(manager->isMonitoring());
    const QPoint grab = titleBar(id, 100);
    dragRestoring(id, grab, dragBy, original.size(), grab - placed.topLeft());
}

TEST_P(SnappingTest, NothingHappensWithTheRestoreSettingOff)
{
    const auto window = client({.geometry = QRect(700, 300, 400, 300)});
    ASSERT_TRUE(window);
    const xcb_window_t id = window->window();
    const QRect original = frame(id);
    place(id);

    // Written but not yet published: the monitor still runs, the drag restores nothing.
    settings->setRestoreFrame(false);
    ASSERT_TRUE(manager->isMonitoring());
    const QRect dropped = dragUnchanged(id, titleBar(id, 100), dragBy);
    EXPECT_EQ(history()->lastRectangleAction(id).has_value(), true) << "the history is left alone";

    settings->publish(AppSettingsKey::restoreFrame);
    EXPECT_FALSE(manager->isMonitoring());
    const QRect placed = place(id);
    ASSERT_NE(placed, dropped);
    dragUnchanged(id, titleBar(id, 100), dragBy);

    settings->setRestoreFrame(true);
    settings->publish(AppSettingsKey::restoreFrame);
    EXPECT_TRUE(manager->isMonitoring());
    const QRect placedAgain = place(id);
    const QPoint grab = titleBar(id, 100);
    dragRestoring(id, grab, dragBy, original.size(), grab - placedAgain.topLeft());
}

TEST_P(SnappingTest, WithoutMoveResizeSupportTheSizeComesBackOnRelease)
{
    // A window manager that cannot take over a running move: no _NET_WM_MOVERESIZE.
    auto *c = x11::XConnection::instance();
    std::vector<uint32_t> supported =
        x11::PropertyReply(c->xcb(), x11::requestProperty(c->xcb(), c->root(), c->atoms().netSupported,
                                                          XCB_ATOM_ATOM, 4096))
            .cardinals();
    std::erase(supported, c->atoms().netWmMoveresize);
    xcb_change_property(c->xcb(), XCB_PROP_MODE_REPLACE, c->root(), c->atoms().netSupported, XCB_ATOM_ATOM, 32,
                        uint32_t(supported.size()), supported.data());
    c->flush();

    const auto window = client({.geometry = QRect(700, 300, 400, 300)});
    ASSERT_TRUE(window);
    const xcb_window_t id = window->window();
    const QRect original = frame(id);
    const QRect placed = place(id);
    // The drag itself keeps the placed size; the release brings the earlier one back where the window was dropped.
    dragUnchanged(id, titleBar(id, 100), dragBy);
    EXPECT_TRUE(waitUntil([&] { return frame(id) == QRect(placed.topLeft() + dragBy, original.size()); }))
        << frame(id);
}

TEST_P(SnappingTest, NeverRestoresToAnUnreadableFrame)
{
    const auto window = client({.geometry = QRect(700, 300, 400, 300)});
    ASSERT_TRUE(window);
    const xcb_window_t id = window->window();
    const QRect placed = place(id);
    // What a window whose frame could not be read before its placement leaves behind.
    history()->setRestoreRect(id, QRect());

    const QRect dropped = dragUnchanged(id, titleBar(id, 100), dragBy);
    EXPECT_EQ(dropped.size(), placed.size());
    EXPECT_FALSE(history()->lastRectangleAction(id));
    EXPECT_FALSE(history()->restoreRect(id)) << "the next placement records a real frame";
}

TEST_P(SnappingTest, AWindowGivenAReusedNumberGetsItsOwnSizeBack)
{
    auto first = client({.geometry = QRect(700, 300, 400, 300)});
    ASSERT_TRUE(first);
    const xcb_window_t id = first->window();
    place(id);
    // The next client gets the same resource base, so its window the same XID,
    // possibly before we have read the first window's DestroyNotify.
    first.reset();
    const auto second = client({.geometry = QRect(100, 500, 200, 150)});
    ASSERT_TRUE(second);
    ASSERT_EQ(second->window(), id);

    const QRect original = frame(id);
    const QRect placed = place(id);
    EXPECT_EQ(history()->restoreRect(id), original);
    const QPoint grab = titleBar(id, 100);
    dragRestoring(id, grab, dragBy, original.size(), grab - placed.topLeft());
}

TEST_P(SnappingTest, KeepsNoHistoryForAWindowThatHasGone)
{
    auto window = client({.geometry = QRect(700, 300, 400, 300)});
    ASSERT_TRUE(window);
    const xcb_window_t id = window->window();
    window.reset();
    auto *c = x11::XConnection::instance();
    ASSERT_TRUE(waitUntil([&] { return !x11::readClientWindow(c, id, {}).exists; }));

    // Its XID goes to the next window made: nothing of this one may stay behind.
    const QRect frame(10, 20, 300, 200);
    EXPECT_FALSE(history()->recordRestoreRect(id, frame));
    history()->setRestoreRect(id, frame);
    history()->setLastRectangleAction(id, frame);
    EXPECT_FALSE(history()->restoreRect(id));
    EXPECT_FALSE(history()->lastRectangleAction(id));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, SnappingTest,
                         testing::Values(test::WindowManager::Openbox, test::WindowManager::IceWM,
                                         test::WindowManager::Xfwm4),
                         [](const testing::TestParamInfo<test::WindowManager> &manager) {
                             return test::windowManagerName(manager.param).toStdString();
                         });

} // namespace
} // namespace paneo
