// Real moves of real clients under openbox: the executor, the resizer's
// refusals, the window history, display changes and focus mode; the grid's
// cells under icewm and xfwm4 too, client-drawn shadows included.

#include "config/AppSettingsStream.h"
#include "LayoutBuilder.h"
#include "QtPrinters.h"
#include "StartUpTimeout.h"
#include "WaitUntil.h"
#include "WindowManagerSync.h"
#include "X11Test.h"
#include "placement/ActionResolverFactory.h"
#include "placement/FocusModeResolver.h"
#include "placement/Resizer.h"
#include "placement/WindowHistory.h"
#include "screens/DisplayConfiguration.h"
#include "screens/Screens.h"
#include "windows/AccessibilityElement.h"

#include <x11/XClientWindow.h>
#include <x11/XConnection.h>
#include <x11/XPanels.h>
#include <x11/XWindowControl.h>

#include <QWidget>
#include <xcb/xcb.h>

using namespace Qt::Literals::StringLiterals;

namespace paneo {
namespace {

using Type = test::TestClientOptions::Type;
using test::layout;
using test::waitUntil;

// The answer of one completion, once it came.
struct Outcome {
    // Stays empty until the completion is called. The completion captures this, so the Outcome
    // must outlive any completion still pending.
    std::optional<bool> value;
    ActionResolverFactory::Completion completion()
    {
        return [this](bool ok) { value = ok; };
    }
};

class PlacementTest : public test::X11Test
{
protected:
    void SetUp() override
    {
        // The X connection comes from the base set-up, so it must run before the history and the
        // window manager sync that use it.
        X11Test::SetUp();
        settings = std::make_unique<AppSettingsStream>();
        windowHistory = std::make_unique<WindowHistory>(x11::XConnection::instance());
        // The executor holds the settings and the history, so both are made first. Its reports
        // append each layout move and count each resize for the tests to check.
        executor = std::make_unique<ActionResolverFactory>(
            *settings, *windowHistory,
            ActionResolverFactory::Reports{[this](const LayoutMove &move) { moves.append(move); }, [this] { ++resizes; }});
        windowManager = std::make_unique<test::WindowManagerSync>(x11::XConnection::instance());
    }

    void TearDown() override
    {
        // Torn down in reverse order, so the executor goes before the history and settings it
        // refers to, and all of them before the X test bed.
        windowManager.reset();
        executor.reset();
        windowHistory.reset();
        settings.reset();
        X11Test::TearDown();
    }

    void setGap(const ScreenInfo &screen, int gap)
    {
        DisplayConfiguration configuration;
        configuration.gap = gap;
        // Only this display's entry is replaced; entries of other displays already stored are
        // kept.
        auto stored = settings->displayConfiguration().value_or(AppSettingsStream::DisplayConfigurations{});
        stored.insert(screen.displayUUID, *configuration.encoded());
        settings->setDisplayConfiguration(stored);
    }

    static AccessibilityElementPtr element(xcb_window_t window)
    {
        return AccessibilityElement::windowWithNumber(window);
    }

    bool isMinimised(xcb_window_t window)
    {
        auto *c = x11::XConnection::instance();
        // Minimised is read as the hidden state in the window's state property.
        return x11::readClientWindow(c, window, x11::ClientField::State).hasState(c->atoms().netWmStateHidden);
    }

    // Performs the action, waits for the executor's answer and for the window
    // manager to have handled every request sent for it.
    std::optional<bool> place(const WindowAction &action, xcb_window_t window)
    {
        Outcome outcome;
        executor->performWindowAction(action, element(window), outcome.completion());
        // Waiting for the answer alone is not enough: the sync below makes frames read afterwards
        // show what the window manager did with the requests.
        EXPECT_TRUE(waitUntil([&] { return outcome.value.has_value(); })) << "no answer for " << window;
        EXPECT_TRUE(windowManager->sync());
        return outcome.value;
    }

    // The same for a predefined size through the resizer itself.
    std::optional<bool> resize(WindowSize size, xcb_window_t window)
    {
        Outcome outcome;
        // A fresh resizer on the shared history, so predefined sizes are recorded in the same
        // history the executor uses.
        Resizer(*windowHistory).resizeToPredefinedSize(size, element(window), outcome.completion());
        EXPECT_TRUE(waitUntil([&] { return outcome.value.has_value(); })) << "no answer for " << window;
        EXPECT_TRUE(windowManager->sync());
        return outcome.value;
    }

    std::unique_ptr<AppSettingsStream> settings;
    std::unique_ptr<WindowHistory> windowHistory;
    std::unique_ptr<ActionResolverFactory> executor;
    std::unique_ptr<test::WindowManagerSync> windowManager;
    QList<LayoutMove> moves;
    int resizes = 0;
};

// An xterm, which sizes itself in whole character cells.
class XTerm
{
public:
    explicit XTerm(test::XTestBed &bed)
    {
        // The instance name is how find() picks this xterm out of the stacking list.
        m_process.start(u"xterm"_s, {u"-name"_s, u"paneo-xterm"_s, u"-geometry"_s, u"60x20+40+40"_s});
        // If no window appears in time, m_window stays none and the test's own check reports that
        // xterm did not start.
        waitUntil([&] { return (m_window = find(bed)) != XCB_WINDOW_NONE; }, 10000);
        if (m_window != XCB_WINDOW_NONE)
            bed.waitForManaged(m_window);
    }
    ~XTerm()
    {
        // Killed and reaped so the process does not outlive the test that started it.
        m_process.kill();
        m_process.waitForFinished();
    }
    xcb_window_t window() const { return m_window; }

private:
    static xcb_window_t find(test::XTestBed &bed)
    {
        auto *c = x11::XConnection::instance();
        // Walks the stacking order front to back and takes the first window with the xterm's
        // instance name.
        for (xcb_window_t window : x11::readRootWindow(c, x11::RootField::Stacking).frontToBack) {
            if (x11::readClientWindow(c, window, x11::ClientField::Identity).instanceName == "paneo-xterm")
                return window;
        }
        Q_UNUSED(bed);
        return XCB_WINDOW_NONE;
    }

    QProcess m_process;
    xcb_window_t m_window = XCB_WINDOW_NONE;
};

// The same placements under each window manager the test bed can run: frames,
// extents, struts and the moves themselves differ from one to the next.
class PlacementUnderTest : public PlacementTest, public testing::WithParamInterface<test::WindowManager>
{
protected:
    test::XTestBed::Options bedOptions() const override
    {
        test::XTestBed::Options options;
        // The window manager under test comes from the suite's parameter.
        options.manager = GetParam();
        return options;
    }

    // The usable part of the screen as the window manager itself sees it.
    QRect windowManagerWorkArea(const ScreenInfo &screen)
    {
        const auto area = x11::XPanels::read(*x11::XConnection::instance()).workArea;
        // The work area is clipped to this screen's frame; with no work area published, the result
        // is an empty rect.
        return area ? area->intersected(screen.frame) : QRect();
    }

    // Activates the window as a click on it would and waits until the window
    // manager has told everyone.
    bool activate(xcb_window_t window)
    {
        // Succeeds only if xdotool exits 0 and the window manager has then handled everything
        // sent.
        return bed->run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(window)}) == 0
            && windowManager->sync();
    }

    // A layout shortcut's road: the focused window, read from what was kept of
    // the active window, placed in one read.
    std::optional<bool> placeFocused(const WindowAction &action)
    {
        Outcome outcome;
        {
            // The read scope ends at the closing brace, so values kept for this action do not
            // carry over into the wait and the frames read after it.
            const x11::ClientReadScope oneRead = Resizer::readEachWindowOnce();
            const AccessibilityElementPtr focused = AccessibilityElement::focusedWindow();
            // With no focused window nothing is performed, and the empty answer tells the test so.
            if (!focused)
                return std::nullopt;
            executor->performWindowAction(action, focused, outcome.completion());
        }
        EXPECT_TRUE(waitUntil([&] { return outcome.value.has_value(); })) << "no answer";
        EXPECT_TRUE(windowManager->sync());
        return outcome.value;
    }

    // Where the client draws what the user sees as its window: the client window
    // less the shadow it publishes, inside the window manager's frame.
    QRect visibleFrame(xcb_window_t window, const QMargins &shadow) const
    {
        // The window manager frame less the shadow the client publishes: what the user sees as the
        // window.
        return frame(window).marginsRemoved(shadow);
    }
};

TEST_P(PlacementUnderTest, AdjacentHalvesLeaveExactlyOneGap)
{
    const ScreenInfo screen = *Screens::main();
    // Gap 10 gives each half a full gap at the screen edges and half a gap, 5, at the seam.
    setGap(screen, 10);
    const auto left = client({.geometry = QRect(60, 60, 300, 200)});
    XTerm xterm(*bed);
    ASSERT_TRUE(left);
    ASSERT_NE(xterm.window(), XCB_WINDOW_NONE) << "xterm did not start";

    const Layout leftHalf = layout({0, 0}, {0, 0}, 2, 1);
    const Layout rightHalf = layout({1, 0}, {1, 0}, 2, 1);
    EXPECT_EQ(place(WindowAction::moveAndResize(leftHalf, screen), left->window()), true);
    // An xterm sizes itself in whole character cells, so it may stop short of its cell; only its
    // start and its right bound are checked below.
    EXPECT_EQ(place(WindowAction::moveAndResize(rightHalf, screen), xterm.window()), true)
        << "the xterm's cell rounding counts as placed";

    const QRect visible = screen.visibleFrame;
    const QRect a = frame(left->window());
    const QRect b = frame(xterm.window());
    EXPECT_EQ(a.topLeft(), visible.topLeft() + QPoint(10, 10));
    EXPECT_EQ(a.x() + a.width(), visible.x() + visible.width() / 2 - 5);
    EXPECT_EQ(b.x() - (a.x() + a.width()), 10) << "exactly one gap between the frames";
    EXPECT_EQ(b.y(), a.y());
    EXPECT_LE(b.x() + b.width(), visible.x() + visible.width() - 10);
    // Two placements are expected to give two resize reports and two move reports. The first move
    // carries the client's pid, the display id and the layout's id.
    EXPECT_EQ(resizes, 2);
    ASSERT_EQ(moves.size(), 2);
    EXPECT_EQ(moves.first().processId, left->pid());
    EXPECT_EQ(moves.first().screen.displayUUID, screen.displayUUID);
    EXPECT_EQ(moves.first().layout.id, leftHalf.id);
}

TEST_P(PlacementUnderTest, QuarterCellsTileTheUsableArea)
{
    // A panel on the left besides whatever the window manager shows (icewm's task bar).
    const auto panel = client({.geometry = QRect(0, 0, 40, 800),
                               .type = Type::Dock,
                               .partialStrut = test::TestClientOptions::PartialStrut{.left = 40, .leftEndY = 799}});
    ASSERT_TRUE(panel);
    // The usable area is read only after the strut is seen, or the cells would be computed from
    // the old frame.
    ASSERT_TRUE(waitUntil([&] { return Screens::main()->visibleFrame.x() == 40; }));
    const ScreenInfo screen = *Screens::main();
    EXPECT_EQ(screen.visibleFrame, windowManagerWorkArea(screen)) << "the usable area is the window manager's own";
    setGap(screen, 0);
    std::vector<std::unique_ptr<test::TestClient>> windows;
    for (int i = 0; i < 4; ++i) {
        windows.push_back(client({.geometry = QRect(100 + 40 * i, 100 + 30 * i, 300, 200)}));
        ASSERT_TRUE(windows.back());
    }
    const QRect v = screen.visibleFrame;
    const int halfWidth = v.width() / 2, halfHeight = v.height() / 2;
    // Odd remainders go to the right and bottom cells; for a width of 1241, the halves are 620 and
    // 621. The four cells then cover the area with no gap or overlap.
    const QRect cells[] = {QRect(v.x(), v.y(), halfWidth, halfHeight),
                           QRect(v.x() + halfWidth, v.y(), v.width() - halfWidth, halfHeight),
                           QRect(v.x(), v.y() + halfHeight, halfWidth, v.height() - halfHeight),
                           QRect(v.x() + halfWidth, v.y() + halfHeight, v.width() - halfWidth, v.height() - halfHeight)};
    for (int i = 0; i < 4; ++i) {
        // i % 2 is the column and i / 2 the row: 0 is top left, 1 top right, 2 bottom left and 3
        // bottom right.
        const Layout quarter = layout({i % 2, i / 2}, {i % 2, i / 2}, 2, 2);
        EXPECT_EQ(place(WindowAction::moveAndResize(quarter, screen), windows[i]->window()), true) << "cell " << i;
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(frame(windows[i]->window()), cells[i]) << "cell " << i << ": neither a gap nor an overlap";
}

TEST_P(PlacementUnderTest, ClientShadowsStayOutsideTheCell)
{
    // A GTK window that draws its own title bar and shadow, as under a compositor.
    const QMargins shadow(26, 23, 26, 29);
    const auto decorating = client({.geometry = QRect(200, 150, 452, 352), .decorated = false, .gtkFrameExtents = shadow});
    const auto neighbour = client({.geometry = QRect(700, 150, 300, 200)});
    ASSERT_TRUE(decorating && neighbour);
    // Equal frames mean the window manager added no frame of its own around the undecorated
    // client.
    ASSERT_EQ(frame(decorating->window()), bed->outerFrame(decorating->window())) << "no window manager frame";

    const ScreenInfo screen = *Screens::main();
    setGap(screen, 0);
    const QRect v = screen.visibleFrame;
    const QRect leftHalf(v.x(), v.y(), v.width() / 2, v.height());
    EXPECT_EQ(place(WindowAction::moveAndResize(layout({0, 0}, {0, 0}, 2, 1), screen), decorating->window()), true);
    EXPECT_EQ(place(WindowAction::moveAndResize(layout({1, 0}, {1, 0}, 2, 1), screen), neighbour->window()), true);

    // The shadow lies outside the cell, so it overlaps the neighbour, while the visible parts only
    // touch.
    EXPECT_EQ(visibleFrame(decorating->window(), shadow), leftHalf) << "the shadow reaches past the cell";
    EXPECT_EQ(frame(neighbour->window()).x(), leftHalf.x() + leftHalf.width()) << "the neighbours touch";
    EXPECT_EQ(windowHistory->lastRectangleAction(decorating->window()), leftHalf)
        << "the history keeps the visible frame";
}

TEST_P(PlacementUnderTest, AClientThatReusesAClosedWindowsIdIsPlaced)
{
    // The server gives a new client the resource base of the last one that
    // left, so an application started again gets the window id it had.
    const ScreenInfo screen = *Screens::main();
    setGap(screen, 0);
    const Layout leftHalf = layout({0, 0}, {0, 0}, 2, 1);
    const Layout rightHalf = layout({1, 0}, {1, 0}, 2, 1);
    // The first client is activated and placed through the focused-window path, as a layout
    // shortcut would do it.
    auto first = client({.geometry = QRect(300, 200, 300, 200)});
    ASSERT_TRUE(first);
    const xcb_window_t id = first->window();
    ASSERT_TRUE(activate(id));
    EXPECT_EQ(placeFocused(WindowAction::moveAndResize(leftHalf, screen)), true);
    const QRect left = frame(id);

    first->kill();
    // The id is reused only after the server has freed it, so the new client is made once the old
    // frame is gone.
    ASSERT_TRUE(waitUntil([&] { return bed->outerFrame(id).isNull(); }));
    const auto second = client({.geometry = QRect(300, 200, 300, 200)});
    ASSERT_TRUE(second);
    ASSERT_EQ(second->window(), id) << "the closed window's id";
    ASSERT_TRUE(activate(id));
    EXPECT_EQ(placeFocused(WindowAction::moveAndResize(rightHalf, screen)), true);
    // The right half runs from the left half's right edge to the full visible width, placed under
    // the reused id.
    EXPECT_EQ(frame(id), QRect(left.x() + left.width(), left.y(), screen.visibleFrame.width() - left.width(),
                               left.height()));
    EXPECT_EQ(placeFocused(WindowAction::moveAndResize(leftHalf, screen)), true) << "and again";
    EXPECT_EQ(frame(id), left);
}

// The strut is first set, then changed, then deleted; after each change the test waits until the
// screen's visible frame follows it.
TEST_P(PlacementUnderTest, AnOrdinaryClientsStrutSetAndDeletedLaterIsFollowed)
{
    // _NET_WM_STRUT, not partial, on a normal window after it was mapped: some
    // window managers rewrite _NET_WORKAREA for it, others leave it as it was.
    const ScreenInfo start = *Screens::main();
    setGap(start, 0);
    const auto bar = client({.geometry = QRect(0, 100, 100, 300)});
    const auto window = client({.geometry = QRect(300, 200, 300, 200)});
    ASSERT_TRUE(bar && window);
    ASSERT_EQ(start.visibleFrame.x(), 0) << "nothing on the left yet";
    const Layout leftHalf = layout({0, 0}, {0, 0}, 2, 1);
    const xcb_atom_t strut = bed->atom("_NET_WM_STRUT");
    const auto setStrut = [&](const QList<uint32_t> &values) {
        // Replaces the whole property with values.size() 32-bit cardinals, then syncs so the
        // window manager sees it before the wait.
        xcb_change_property(bed->connection(), XCB_PROP_MODE_REPLACE, bar->window(), strut, XCB_ATOM_CARDINAL, 32,
                            values.size(), values.constData());
        bed->sync();
    };

    setStrut({100, 0, 0, 0});
    // A placement made after the strut appears must start at its edge, 100.
    ASSERT_TRUE(waitUntil([&] { return Screens::main()->visibleFrame.x() == 100; })) << Screens::main()->visibleFrame;
    EXPECT_EQ(place(WindowAction::moveAndResize(leftHalf, *Screens::main()), window->window()), true);
    EXPECT_EQ(frame(window->window()).x(), 100);

    setStrut({60, 0, 0, 0});
    ASSERT_TRUE(waitUntil([&] { return Screens::main()->visibleFrame.x() == 60; })) << "changed";

    xcb_delete_property(bed->connection(), bar->window(), strut);
    bed->sync();
    ASSERT_TRUE(waitUntil([&] { return Screens::main()->visibleFrame == start.visibleFrame; }))
        << "deleted: " << Screens::main()->visibleFrame;
    EXPECT_EQ(place(WindowAction::moveAndResize(leftHalf, *Screens::main()), window->window()), true);
    // After deletion the visible frame is back to the start, so the left half starts at 0 again.
    EXPECT_EQ(frame(window->window()).x(), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, PlacementUnderTest,
                         testing::Values(test::WindowManager::Openbox, test::WindowManager::IceWM,
                                         test::WindowManager::Xfwm4, test::WindowManager::Xfwm4Composited),
                         [](const testing::TestParamInfo<test::WindowManager> &manager) {
                             // Each instance is named after its window manager, so failures show
                             // which one was running.
                             return test::windowManagerName(manager.param).toStdString();
                         });

TEST_F(PlacementTest, RefusesSheetsSystemWindowsAndOurOwn)
{
    const auto parent = client();
    ASSERT_TRUE(parent);
    const auto sheet = client({.geometry = QRect(150, 150, 200, 100),
                               .type = Type::Dialog,
                               .transientFor = parent->window(),
                               .modal = true});
    const auto dock = client({.geometry = QRect(0, 770, 1280, 30), .type = Type::Dock});
    QWidget own;
    own.setGeometry(200, 200, 300, 200);
    own.show();
    ASSERT_TRUE(waitUntil([&] { return bed->frameGeometry(own.winId()).isValid(); }));
    ASSERT_TRUE(sheet && dock);

    const WindowAction whole = WindowAction::moveAndResize(layout({0, 0}, {0, 0}, 1, 1), *Screens::main());
    // A modal dialog transient for a parent, a dock, and one of this process's own windows: each
    // must be refused without being touched.
    for (xcb_window_t window : {sheet->window(), dock->window(), xcb_window_t(own.winId())}) {
        const QRect before = frame(window);
        Outcome outcome;
        executor->performWindowAction(whole, element(window), outcome.completion());
        // The answer is checked without waiting, so refusals must call the completion before
        // performWindowAction returns.
        EXPECT_EQ(outcome.value, false) << "refused at once: " << window;
        ASSERT_TRUE(windowManager->sync());
        EXPECT_EQ(frame(window), before);
        // A refused move records no restore rect.
        EXPECT_FALSE(windowHistory->restoreRect(window));
        Outcome resized;
        Resizer(*windowHistory).resizeToPredefinedSize(WindowSize::sd, element(window), resized.completion());
        EXPECT_EQ(resized.value, false) << "refused at once: " << window;
        ASSERT_TRUE(windowManager->sync());
        EXPECT_EQ(frame(window), before);
    }
    EXPECT_EQ(resizes, 0);
    // Each of the three windows reports one move from performWindowAction even though it was
    // refused. The resizer reports no moves, and no resize was counted.
    EXPECT_EQ(moves.size(), 3) << "refused moves are still reported";
}

TEST_F(PlacementTest, NoFrameAndGoneWindowsReportFalse)
{
    const ScreenInfo screen = *Screens::main();
    const auto window = client();
    ASSERT_TRUE(window);
    const QRect before = frame(window->window());

    // A maximum gap on a 20x20 grid leaves no area, so the executor answers false and writes
    // nothing.
    setGap(screen, DisplayConfiguration::maximumGap);
    EXPECT_EQ(place(WindowAction::moveAndResize(layout({0, 0}, {0, 0}, 20, 20), screen), window->window()), false);
    EXPECT_EQ(frame(window->window()), before) << "nothing written";

    // _4k here is a group heading, so it has no size and the resize is refused.
    EXPECT_EQ(resize(WindowSize::_4k, window->window()), false) << "a group heading is no size";
    EXPECT_EQ(frame(window->window()), before) << "nothing written for a group heading";

    setGap(screen, 0);
    Outcome outcome;
    executor->performWindowAction(WindowAction::moveAndResize(layout({0, 0}, {0, 0}, 2, 2), screen),
                                  element(window->window()), outcome.completion());
    // The client is killed while the move is pending, and the answer that eventually comes must be
    // false.
    window->kill();
    ASSERT_TRUE(waitUntil([&] { return outcome.value.has_value(); }));
    EXPECT_EQ(outcome.value, false);

    Outcome none;
    // A null element is answered false at once, without waiting.
    executor->performWindowAction(WindowAction::moveAndResize(layout({0, 0}, {0, 0}, 2, 2), screen), nullptr,
                                  none.completion());
    EXPECT_EQ(none.value, false);
}

TEST_F(PlacementTest, OneActionReadsAWindowOnceUntilItWritesIt)
{
    const auto window = client();
    ASSERT_TRUE(window);
    x11::XConnection *c = x11::XConnection::instance();
    const xcb_window_t id = window->window();
    const QRect before = frame(id);
    {
        // Inside the scope, geometry and identity are read once and then kept for the whole
        // action.
        const x11::ClientReadScope action(x11::ClientField::Geometry | x11::ClientField::Identity);
        // Asking only for the type still brings the scope's geometry along.
        EXPECT_EQ(x11::readClientWindow(c, id, x11::ClientField::Type).frame, before) << "the scope's fields come along";
        // An outside move, after which the kept frame no longer matches the server.
        ASSERT_EQ(bed->run(u"xdotool"_s, {u"windowmove"_s, u"--sync"_s, QString::number(id), u"400"_s, u"300"_s}), 0);
        EXPECT_EQ(x11::readClientWindow(c, id, x11::ClientField::Geometry).frame, before) << "kept for the action";
        // A request made by the action itself; the frame must be read anew after it.
        ASSERT_TRUE(x11::requestMoveResize(c, id, std::nullopt, before.size()));
        // Sixteen 8-bit bytes: instance and class, each ended by a zero byte.
        xcb_change_property(bed->connection(), XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, 16,
                            "renamed\0Renamed\0");
        bed->sync();
        // No request changes the identity, so it stays as kept even though the class was
        // rewritten.
        EXPECT_EQ(x11::readClientWindow(c, id, x11::ClientField::Identity).className, "PaneoTestClient")
            << "what a request cannot change stays kept";
        EXPECT_NE(x11::readClientWindow(c, id, x11::ClientField::Geometry).frame, before)
            << "a request of the action reads the frame anew";
    }
    // Once the scope ends, the frame reads the window's current position again.
    EXPECT_NE(frame(id), before);
}

TEST_F(PlacementTest, HistoryKeepsTheFirstFrameAndForgetsDestroyedWindows)
{
    const ScreenInfo screen = *Screens::main();
    auto window = client({.geometry = QRect(70, 80, 320, 240)});
    ASSERT_TRUE(window);
    const xcb_window_t id = window->window();
    const QRect original = frame(id);

    ASSERT_EQ(place(WindowAction::moveAndResize(layout({0, 0}, {0, 0}, 2, 2), screen), id), true);
    const QRect first = frame(id);
    ASSERT_EQ(place(WindowAction::moveAndResize(layout({1, 0}, {1, 0}, 2, 2), screen), id), true);
    const QRect second = frame(id);
    ASSERT_NE(first, second);

    const WindowHistory *history = windowHistory.get();
    // The restore rect is the frame before the first placement; the second placement does not
    // replace it.
    EXPECT_EQ(history->restoreRect(id), original);
    EXPECT_EQ(history->lastRectangleAction(id), second);

    ASSERT_EQ(resize(WindowSize::sd, id), true);
    // sd is 640x480, and a predefined size keeps the top left corner.
    EXPECT_EQ(frame(id).size(), QSize(640, 480));
    EXPECT_EQ(frame(id).topLeft(), second.topLeft()) << "a predefined size keeps the position";
    EXPECT_EQ(history->lastRectangleAction(id), frame(id));
    EXPECT_EQ(history->restoreRect(id), original);

    // The client is killed; its window goes once the X server has seen the
    // connection close, which on a loaded machine can take longer than a wait
    // for our own doing.
    window.reset();
    // The wait uses the start-up timeout for the reason given above; the history must drop both
    // entries for the destroyed window.
    EXPECT_TRUE(waitUntil([&] { return !history->restoreRect(id) && !history->lastRectangleAction(id); },
                          test::startUpTimeoutMs));
}

TEST_F(PlacementTest, MaximisedWindowsAreRestoredBeforeTheMove)
{
    const ScreenInfo screen = *Screens::main();
    const auto window = client();
    ASSERT_TRUE(window);
    const xcb_window_t id = window->window();
    // Maximised in both directions through wmctrl, then waited for until the width fills the
    // visible frame.
    ASSERT_EQ(bed->run(u"wmctrl"_s, {u"-i"_s, u"-r"_s, QString::number(id), u"-b"_s,
                                      u"add,maximized_vert,maximized_horz"_s}),
              0);
    ASSERT_TRUE(waitUntil([&] { return frame(id).width() == screen.visibleFrame.width(); }));

    EXPECT_EQ(place(WindowAction::moveAndResize(layout({1, 0}, {1, 0}, 2, 1), screen), id), true);
    auto *c = x11::XConnection::instance();
    const auto client = x11::readClientWindow(c, id, x11::ClientField::State);
    // The horizontal maximised state must be gone, or the window manager could keep the window at
    // full width.
    EXPECT_FALSE(client.hasState(c->atoms().netWmStateMaximizedHorz));
    const QRect visible = screen.visibleFrame;
    // The right half here starts at half the visible width and is half as wide.
    EXPECT_EQ(frame(id), QRect(visible.x() + visible.width() / 2, visible.y(), visible.width() / 2, visible.height()));
}

TEST_F(PlacementTest, AShadowBackFromMaximisedStaysOutsideTheCell)
{
    // GTK draws no shadow while maximized: the move that restores the window is
    // asked without one, and the shadow comes back while the window manager acts.
    const QMargins shadow(26, 23, 26, 29);
    const auto window = client({.geometry = QRect(200, 150, 452, 352),
                                .decorated = false,
                                .gtkFrameExtents = shadow,
                                .shadowlessMaximized = true});
    ASSERT_TRUE(window);
    const xcb_window_t id = window->window();
    ASSERT_EQ(bed->run(u"wmctrl"_s, {u"-i"_s, u"-r"_s, QString::number(id), u"-b"_s,
                                      u"add,maximized_vert,maximized_horz"_s}),
              0);
    auto *c = x11::XConnection::instance();
    // A shadow of 0 shows that the client dropped its shadow while maximised.
    ASSERT_TRUE(waitUntil([&] { return x11::readClientWindow(c, id, x11::ClientField::Geometry).shadow.left == 0; }));

    const ScreenInfo screen = *Screens::main();
    setGap(screen, 0);
    EXPECT_EQ(place(WindowAction::moveAndResize(layout({1, 0}, {1, 0}, 2, 1), screen), id), true);
    const QRect v = screen.visibleFrame;
    const QRect rightHalf(v.x() + v.width() / 2, v.y(), v.width() - v.width() / 2, v.height());
    // The shadow is back once the move is done, and the cell is measured without it.
    ASSERT_EQ(x11::readClientWindow(c, id, x11::ClientField::Geometry).shadow.left, shadow.left()) << "the shadow is back";
    EXPECT_EQ(frame(id).marginsRemoved(shadow), rightHalf) << "size and position both count the shadow";
}

TEST_F(PlacementTest, DisplaysWithOneMonitor)
{
    const ScreenInfo screen = *Screens::main();
    setGap(screen, 20);
    const auto window = client({.geometry = QRect(10, 10, 400, 300)});
    ASSERT_TRUE(window);
    // With gap 20 the usable area is the visible frame less 20 on every side.
    const QRect area = screen.visibleFrame.adjusted(20, 20, -20, -20);
    for (auto kind : {WindowAction::Kind::nextDisplay, WindowAction::Kind::previousDisplay}) {
        // Moved back to 10,10 before each action, so both actions start from the same place.
        bed->run(u"wmctrl"_s, {u"-i"_s, u"-r"_s, QString::number(window->window()), u"-e"_s, u"0,10,10,-1,-1"_s});
        ASSERT_TRUE(waitUntil([&] { return frame(window->window()).topLeft() == QPoint(10, 10); }));
        const QSize size = frame(window->window()).size();
        EXPECT_EQ(place(WindowAction(kind), window->window()), true);
        // (difference + 1) / 2 rounds a half up; a 1240 wide area and a 401 wide window give 10 +
        // 420.
        const QRect expected(area.x() + (area.width() - size.width() + 1) / 2,
                             area.y() + (area.height() - size.height() + 1) / 2, size.width(), size.height());
        EXPECT_EQ(frame(window->window()), expected) << "centred on the one display, inside its gap";
    }

    const QSize before = frame(window->window()).size();
    EXPECT_EQ(place(WindowAction(WindowAction::Kind::increase), window->window()), true);
    // Increase grows each side by the gap, 20, and decrease takes the same back.
    EXPECT_EQ(frame(window->window()).size(), before + QSize(20, 20));
    EXPECT_EQ(place(WindowAction(WindowAction::Kind::decrease), window->window()), true);
    EXPECT_EQ(frame(window->window()).size(), before);
}

TEST_F(PlacementTest, DecreaseStopsAtTheMinimumSize)
{
    setGap(*Screens::main(), 30);
    const auto window = client({.geometry = QRect(100, 100, 210, 210), .minimumSize = QSize(200, 200)});
    ASSERT_TRUE(window);
    const QRect before = frame(window->window());
    // The width the frame adds beyond the client's 210, so the check can be stated in client
    // pixels.
    const int chrome = before.width() - 210;
    // Decreasing by 30 would go to 180; the result must stop at the 200 minimum, so the return
    // value is not checked.
    place(WindowAction(WindowAction::Kind::decrease), window->window());
    EXPECT_EQ(frame(window->window()).width(), 200 + chrome) << "after the second size write too";
}

class TwoMonitorPlacementTest : public PlacementTest
{
protected:
    test::XTestBed::Options bedOptions() const override
    {
        test::XTestBed::Options options;
        // M1 is 1280x800 at the origin and primary; M2 is 1024x768 to its right.
        options.monitors = {{u"M1"_s, QRect(0, 0, 1280, 800), true}, {u"M2"_s, QRect(1280, 0, 1024, 768), false}};
        return options;
    }

    ScreenInfo screenNamed(const QString &name)
    {
        for (const ScreenInfo &screen : Screens::all()) {
            if (screen.monitorName == name)
                return screen;
        }
        // A missing monitor fails the test and returns an empty ScreenInfo.
        ADD_FAILURE() << "no monitor " << name.toStdString();
        return {};
    }
};

TEST_F(TwoMonitorPlacementTest, PreviousAndNextDisplayGoToTheOtherMonitor)
{
    const ScreenInfo second = screenNamed(u"M2"_s);
    const auto window = client({.geometry = QRect(100, 100, 400, 300)});
    ASSERT_TRUE(window);
    const QSize size = frame(window->window()).size();
    const QRect area = second.visibleFrame;
    // Centred on the second monitor's visible frame, rounding half up as above.
    const QRect onSecond(area.x() + (area.width() - size.width() + 1) / 2,
                         area.y() + (area.height() - size.height() + 1) / 2, size.width(), size.height());

    EXPECT_EQ(place(WindowAction(WindowAction::Kind::nextDisplay), window->window()), true);
    EXPECT_EQ(frame(window->window()), onSecond) << "next from the first monitor";

    EXPECT_EQ(place(WindowAction(WindowAction::Kind::previousDisplay), window->window()), true);
    const QRect first = screenNamed(u"M1"_s).visibleFrame;
    // The position on the first monitor is not pinned down, only that the frame lies within its
    // visible frame.
    EXPECT_TRUE(first.contains(frame(window->window()))) << "previous from the second";
}

TEST_F(TwoMonitorPlacementTest, FocusModeHidesOnlyTheOtherWindowsOfThePointersMonitor)
{
    // Two windows of one application whose pid is unknown: only their class ties them.
    const auto targetApplication = [](const QRect &geometry) {
        // noPid leaves the pid unknown, so the class Target is what ties the two windows together.
        return test::TestClientOptions{.geometry = geometry,
                                       .instanceName = u"t"_s,
                                       .className = u"Target"_s,
                                       .pid = test::TestClientOptions::noPid};
    };
    const auto target = client(targetApplication(QRect(50, 50, 300, 300)));
    const auto sibling = client(targetApplication(QRect(400, 50, 300, 300)));
    const auto other = client({.geometry = QRect(700, 300, 300, 300)});
    const auto small = client({.geometry = QRect(800, 50, 60, 60)});
    const auto onSecond = client({.geometry = QRect(1400, 100, 300, 300)});
    const auto dialog = client({.geometry = QRect(100, 450, 200, 200), .type = Type::Utility});
    ASSERT_TRUE(target && sibling && other && small && onSecond && dialog);
    for (const auto *c : {target.get(), sibling.get(), other.get(), small.get(), onSecond.get(), dialog.get()})
        ASSERT_FALSE(isMinimised(c->window()));

    // The pointer at 600,600 is on M1, so only M1's windows are considered.
    bed->movePointer(600, 600);
    EXPECT_EQ(place(WindowAction(WindowAction::Kind::focus), target->window()), true);
    // Only the ordinary, large, unrelated window on the pointer's monitor is minimised.
    EXPECT_TRUE(isMinimised(other->window()));
    EXPECT_FALSE(isMinimised(target->window()));
    EXPECT_FALSE(isMinimised(sibling->window())) << "the target's application stays, its pid unknown";
    EXPECT_FALSE(isMinimised(small->window())) << "smaller than 100 x 100";
    EXPECT_FALSE(isMinimised(onSecond->window())) << "on the other monitor";
    EXPECT_FALSE(isMinimised(dialog->window())) << "not a normal window";

    bed->movePointer(1500, 300); // the second call brings back wherever the pointer is
    EXPECT_EQ(place(WindowAction(WindowAction::Kind::focus), target->window()), true);
    // The second call brings back the windows minimised by the first one.
    EXPECT_FALSE(isMinimised(other->window()));
    EXPECT_FALSE(isMinimised(onSecond->window()));
    auto *c = x11::XConnection::instance();
    // The target must end up active; focus mode must also leave mission control inactive.
    EXPECT_TRUE(waitUntil([&] {
        return x11::readRootWindow(c, x11::RootField::ActiveWindow).activeWindow == target->window();
    })) << "the target is active again";
    EXPECT_FALSE(isMissionControlActive());
}

} // namespace
} // namespace paneo
