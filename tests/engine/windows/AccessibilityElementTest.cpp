// Other applications' windows seen as accessibility elements: focus, hit
// tests, frames, writes, roles, grouping into applications and their icons,
// and what a closed window answers.

#include "LogCapture.h"
#include "QtPrinters.h"
#include "WaitUntil.h"
#include "X11Test.h"
#include "windows/AccessibilityElement.h"
#include "windows/WindowUtil.h"

#include <x11/XConnection.h>
#include <x11/XScreenCache.h>
#include <x11/XWindowControl.h>

#include <QCoreApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QWidget>

using namespace paneo;
using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using AX = AccessibilityElement;
using Type = TestClientOptions::Type;

// Fixture for the accessibility element tests. Tests create other clients through `client`, drive
// the display through `bed`, and ask `AX` how it sees those windows.
class AccessibilityElementTest : public X11Test
{
protected:
    // Lets a test compare the focused window directly against a `TestClient`'s window number. When
    // `AX` reports no focused element, the result is `nullopt`, and that never equals a real
    // window id.
    std::optional<quint32> focusedWindowNumber()
    {
        const auto focused = AX::focusedWindow();
        return focused ? focused->windowID() : std::nullopt;
    }

    static QString hex(xcb_window_t window) { return u"0x"_s + QString::number(window, 16); }
};

// Activates the first window, then the second, then the first again, so focus moves twice and ends
// on the first window. Each step uses `xdotool --sync` and then polls, because the element learns
// of the change only after the window manager announces it.
TEST_F(AccessibilityElementTest, focusedWindowFollowsActivationByAnotherClient)
{
    auto first = client({.geometry = QRect(50, 50, 300, 200)});
    auto second = client({.geometry = QRect(500, 50, 300, 200)});
    ASSERT_TRUE(first && second);

    for (const TestClient *client : {first.get(), second.get(), first.get()}) {
        ASSERT_EQ(bed->run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(client->window())}), 0);
        EXPECT_TRUE(waitUntil([&] { return focusedWindowNumber() == client->window(); }))
            << "focused window should be " << client->window();
    }
    // Read again only once the window manager names another window.
    const int reads = x11::XScreenCache::instance()->activeWindowReads();
    // Five more queries with no focus change in between must all be answered from the screen
    // cache. The read counter staying at its earlier value shows that none of them asked the
    // server again.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(focusedWindowNumber(), first->window());
    EXPECT_EQ(x11::XScreenCache::instance()->activeWindowReads(), reads);
}

// The answer must be the other client, even though our own `QWidget` is the active window and a
// dock panel is also mapped. So both kinds are passed over when the focused window is chosen.
TEST_F(AccessibilityElementTest, focusedWindowSkipsOurOwnWindowsAndPanels)
{
    auto other = client({.geometry = QRect(50, 50, 300, 200)});
    auto panel = client({.geometry = QRect(0, 0, 1280, 30), .type = Type::Dock});
    ASSERT_TRUE(other && panel);
    QWidget own;
    own.setGeometry(400, 300, 200, 150);
    own.show();
    own.activateWindow();
    // Waiting for activation keeps the check meaningful. Without it, the test could pass only
    // because our window never took focus.
    ASSERT_TRUE(waitUntil([&] { return own.isActiveWindow(); }));

    EXPECT_EQ(focusedWindowNumber(), other->window()) << "the topmost normal window of another application";
}

TEST_F(AccessibilityElementTest, windowUnderThePointerCoversBodyAndTitleBarButNotTheRoot)
{
    auto window = client({.geometry = QRect(300, 200, 300, 200)});
    ASSERT_TRUE(window);
    const QRect frame = bed->outerFrame(window->window());
    // A frame taller than the requested 200 pixels means the window manager added decoration. That
    // makes a point 4 pixels below the frame top a title-bar point rather than a client-body
    // point.
    ASSERT_GT(frame.height(), 200) << "openbox gave the window a title bar";

    const struct {
        const char *where;
        QPoint point;
        bool hit;
    } cases[] = {
        {"client body", frame.center() + QPoint(0, 40), true},
        {"title bar", QPoint(frame.center().x(), frame.top() + 4), true},
        {"bare root", QPoint(1200, 760), false},
    };
    // Every point is checked twice: once by moving the real pointer and calling
    // `windowUnderMouse`, and once through the point lookup `AX::window`. Both must hit the same
    // window or both must miss.
    for (const auto &c : cases) {
        bed->movePointer(c.point.x(), c.point.y());
        const auto element = AX::windowUnderMouse();
        EXPECT_EQ(element != nullptr, c.hit) << c.where;
        if (element && c.hit) {
            EXPECT_EQ(element->windowID(), window->window()) << c.where;
        }
        // On a miss, the point lookup must return no element at all, so the expected value is
        // `nullopt` rather than some window.
        const auto atPoint = AX::window(c.point);
        EXPECT_EQ(atPoint ? atPoint->windowID() : std::nullopt,
                  c.hit ? std::optional<quint32>(window->window()) : std::nullopt)
            << c.where;
    }
}

// The windows overlap in x 250..500, y 200..400. Point (300,300) lies in both and must resolve to
// the later window, which is on top. Point (150,150) lies only inside the lower window.
TEST_F(AccessibilityElementTest, theTopmostOfOverlappingWindowsIsHit)
{
    auto below = client({.geometry = QRect(100, 100, 400, 300)});
    auto above = client({.geometry = QRect(250, 200, 400, 300)});
    ASSERT_TRUE(below && above);
    const auto hit = AX::window(QPoint(300, 300));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->windowID(), above->window());
    EXPECT_EQ(AX::window(QPoint(150, 150))->windowID(), below->window());
}

// Each row rewrites the root's stacking list into an incomplete state. In every state, the newer
// client, which is missing from the list, must still be hit in front of the listed one.
TEST_F(AccessibilityElementTest, clientsNotStackedYetAreHitInFront)
{
    // xfwm4 leaves _NET_CLIENT_LIST_STACKING absent or empty until it first restacks.
    auto below = client({.geometry = QRect(100, 100, 400, 300)});
    auto above = client({.geometry = QRect(250, 200, 400, 300)});
    ASSERT_TRUE(below && above);
    const xcb_atom_t stacking = bed->atom("_NET_CLIENT_LIST_STACKING");
    const struct {
        const char *name;
        std::optional<QList<xcb_window_t>> stacked;
    } cases[] = {
        {"empty", QList<xcb_window_t>{}},
        {"absent", std::nullopt},
        {"without the newest client", QList<xcb_window_t>{below->window()}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Format 32 with replace mode writes exactly the row's window ids. The empty row writes
        // zero items, and the `nullopt` row deletes the property outright.
        if (row.stacked)
            xcb_change_property(bed->connection(), XCB_PROP_MODE_REPLACE, bed->root(), stacking, XCB_ATOM_WINDOW, 32,
                                uint32_t(row.stacked->size()), row.stacked->constData());
        else
            xcb_delete_property(bed->connection(), bed->root(), stacking);
        // Waits until the property change has reached the server, so the hit test reads the edited
        // list rather than the one the window manager left.
        bed->sync();
        const auto hit = AX::window(QPoint(300, 300));
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->windowID(), above->window()) << "the newest in front";
        ASSERT_TRUE(AX::window(QPoint(150, 150)));
        EXPECT_EQ(AX::window(QPoint(150, 150))->windowID(), below->window());
    }
}

TEST_F(AccessibilityElementTest, frameReadsEqualTheWindowManagersFrame)
{
    // Two sizes and positions are tried. In both, `axPosition`, `axSize` and the `frame` helper
    // must report the decorated outer frame the window manager holds, not the client geometry that
    // was requested.
    for (const QRect &geometry : {QRect(40, 60, 300, 200), QRect(500, 250, 640, 480)}) {
        auto window = client({.geometry = geometry});
        ASSERT_TRUE(window);
        const auto element = AX::windowWithNumber(window->window());
        const QRect expected = bed->outerFrame(window->window());
        ASSERT_TRUE(expected.isValid());
        EXPECT_EQ(element->axPosition(), expected.topLeft()) << geometry;
        EXPECT_EQ(element->axSize(), expected.size()) << geometry;
        EXPECT_EQ(frame(window->window()), expected);
    }
}

TEST_F(AccessibilityElementTest, writesMoveAndResizeTheFrame)
{
    auto window = client({.geometry = QRect(100, 100, 300, 200)});
    ASSERT_TRUE(window);
    const auto element = AX::windowWithNumber(window->window());
    ASSERT_TRUE(element->isAttributeSettable(AX::sizeAttribute));
    ASSERT_TRUE(element->isAttributeSettable(AX::positionAttribute));

    // Both writes return true at once, but the window manager applies them later. The wait then
    // requires the outer frame to reach exactly (60,70) 520x410, which shows the written values
    // are taken as frame coordinates.
    EXPECT_TRUE(element->setSize(QSize(520, 410)));
    EXPECT_TRUE(element->setPosition(QPoint(60, 70)));
    EXPECT_TRUE(waitUntil([&] { return bed->outerFrame(window->window()) == QRect(60, 70, 520, 410); }))
        << bed->outerFrame(window->window());
    EXPECT_EQ(element->axPosition(), QPoint(60, 70));
    EXPECT_EQ(element->axSize(), QSize(520, 410));

    // Minimizing also completes asynchronously, so the minimized attribute is polled instead of
    // read once.
    EXPECT_TRUE(element->minimize());
    EXPECT_TRUE(waitUntil([&] { return element->boolAttribute(AX::minimizedAttribute) == true; }));
}

TEST_F(AccessibilityElementTest, sizeHintsAreRead)
{
    // The client sets only minimum, increment and base sizes. The maximum must come back empty,
    // rather than as some default size.
    auto window = client({.minimumSize = QSize(120, 90), .sizeIncrement = QSize(8, 16), .baseSize = QSize(4, 2)});
    ASSERT_TRUE(window);
    const auto hints = AX::windowWithNumber(window->window())->sizeHints();
    ASSERT_TRUE(hints);
    EXPECT_EQ(hints->minimum, QSize(120, 90));
    EXPECT_EQ(hints->increment, QSize(8, 16));
    EXPECT_EQ(hints->base, QSize(4, 2));
    EXPECT_FALSE(hints->maximum);
}

TEST_F(AccessibilityElementTest, bringToFrontActivatesTheWindowOnce)
{
    QLoggingCategory::setFilterRules(u"paneo.*.debug=true"_s); // off unless asked for
    auto first = client({.geometry = QRect(50, 50, 300, 200)});
    auto second = client({.geometry = QRect(100, 100, 300, 200)});
    ASSERT_TRUE(first && second);
    const auto element = AX::windowWithNumber(first->window());
    // Waits until the second, newer client has taken activation from the first window. Otherwise
    // `bringToFront` would find the window already active and have nothing to do.
    ASSERT_TRUE(waitUntil([&] { return element->boolAttribute(AX::mainAttribute) == false; }));

    LogCapture log("paneo.engine.windows");
    element->bringToFront();
    EXPECT_TRUE(waitUntil([&] { return element->boolAttribute(AX::mainAttribute) == true; }));
    EXPECT_TRUE(log.contains(u"Bringing window to front..."_s));
    // Point (120,120) lies inside both windows, at 50..350 by 50..250 and at 100..400 by 100..300.
    // So the hit shows that the first window was raised above the second, not just focused.
    EXPECT_EQ(AX::window(QPoint(120, 120))->windowID(), first->window()) << "raised above the other window";

    // A fresh capture isolates the second call. Because the window is already main, no
    // bring-to-front message may appear this time.
    LogCapture again("paneo.engine.windows");
    element->bringToFront();
    EXPECT_FALSE(again.contains(u"Bringing window to front..."_s)) << "an active window is left alone";
}

TEST_F(AccessibilityElementTest, rolesAndSubrolesFollowTheWindowKind)
{
    auto parent = client();
    ASSERT_TRUE(parent);
    // The parent is created before the table so its id can serve as `transientFor` in two of the
    // rows.
    const xcb_window_t parentId = parent->window();
    const struct {
        TestClientOptions options;
        QString role;
        QString subrole;
        // `movable` means the position attribute is settable. The dock, desktop, notification and
        // override-redirect rows all map to the system-dialog subrole and cannot be moved.
        bool movable;
    } cases[] = {
        {{}, AX::windowRole, AX::standardWindowSubrole, true},
        {{.type = Type::Dialog}, AX::windowRole, AX::dialogSubrole, true},
        {{.type = Type::Utility}, AX::windowRole, AX::floatingWindowSubrole, true},
        {{.transientFor = parentId}, AX::windowRole, AX::dialogSubrole, true},
        {{.type = Type::Dialog, .transientFor = parentId, .modal = true}, AX::sheetRole, AX::dialogSubrole, true},
        {{.geometry = QRect(0, 770, 1280, 30), .type = Type::Dock}, AX::windowRole, AX::systemDialogSubrole, false},
        {{.type = Type::Desktop}, AX::windowRole, AX::systemDialogSubrole, false},
        {{.type = Type::Notification}, AX::windowRole, AX::systemDialogSubrole, false},
        {{.overrideRedirect = true}, AX::windowRole, AX::systemDialogSubrole, false},
    };
    for (const auto &c : cases) {
        auto window = client(c.options);
        ASSERT_TRUE(window);
        const auto element = AX::windowWithNumber(window->window());
        // The label is built from the options' arguments, so a failure names the row that produced
        // it.
        const std::string label = c.options.arguments().join(u' ').toStdString();
        // The role is polled because type and transient properties may still be settling after
        // mapping. Once the role matches, subrole and settability are read once.
        EXPECT_TRUE(waitUntil([&] { return element->stringAttribute(AX::roleAttribute) == c.role; })) << label;
        EXPECT_EQ(element->stringAttribute(AX::subroleAttribute), c.subrole) << label;
        EXPECT_EQ(element->isAttributeSettable(AX::positionAttribute), c.movable) << label;
    }
}

TEST_F(AccessibilityElementTest, applicationsGroupWindowsByPidThenLeaderThenClass)
{
    // Three pairs are built so that only one grouping rule can join each pair. `a1` and `a2` share
    // a pid but differ in class. `led1` and `led2` lack a pid and differ in class but share a
    // leader. `classed1` and `classed2` lack both a pid and a leader but share a class.
    auto a1 = client({.instanceName = u"one"_s, .className = u"One"_s, .pid = 424242});
    auto a2 = client({.instanceName = u"two"_s, .className = u"Two"_s, .pid = 424242});
    auto leader = client({.instanceName = u"lead"_s, .className = u"Lead"_s, .pid = TestClientOptions::noPid});
    ASSERT_TRUE(a1 && a2 && leader);
    const xcb_window_t leaderId = leader->window();
    auto led1 = client({.instanceName = u"x"_s, .className = u"X"_s, .pid = TestClientOptions::noPid, .leader = leaderId});
    auto led2 = client({.instanceName = u"y"_s, .className = u"Y"_s, .pid = TestClientOptions::noPid, .leader = leaderId});
    auto classed1 = client({.instanceName = u"c"_s, .className = u"Classy"_s, .pid = TestClientOptions::noPid});
    auto classed2 = client({.instanceName = u"d"_s, .className = u"Classy"_s, .pid = TestClientOptions::noPid});
    ASSERT_TRUE(led1 && led2 && classed1 && classed2);

    // Collects the sorted window ids of the application that owns the client's window. It uses
    // `EXPECT` and returns early because gtest's `ASSERT` macros cannot be used in a lambda that
    // returns a value.
    const auto windowsOfApplication = [](const TestClient &client) {
        std::vector<quint32> numbers;
        const auto application = AX::windowWithNumber(client.window())->application();
        EXPECT_TRUE(application);
        if (!application)
            return numbers;
        EXPECT_EQ(application->stringAttribute(AX::roleAttribute), AX::applicationRole);
        const auto windows = application->elementsAttribute(AX::windowsAttribute);
        EXPECT_TRUE(windows);
        // When the windows attribute is missing, `value_or` lets the loop run over nothing after
        // the `EXPECT` above has recorded the failure.
        for (const auto &window : windows.value_or(std::vector<AccessibilityElementPtr>{}))
            numbers.push_back(*window->windowID());
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    };
    const auto sorted = [](std::vector<quint32> numbers) {
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    };
    EXPECT_EQ(windowsOfApplication(*a1), sorted({a1->window(), a2->window()}));
    EXPECT_EQ(windowsOfApplication(*led1), sorted({led1->window(), led2->window()}));
    EXPECT_EQ(windowsOfApplication(*classed1), sorted({classed1->window(), classed2->window()}));

    // Only a pid-grouped application exposes a process id. The leader-grouped one has none, so its
    // application element is empty.
    EXPECT_EQ(AX::windowWithNumber(a1->window())->applicationElement()->pid(), 424242);
    EXPECT_FALSE(AX::windowWithNumber(led1->window())->applicationElement()) << "no process id to read";
}

TEST_F(AccessibilityElementTest, applicationByBundleIdentifierMatchesTheWindowClass)
{
    auto window = client({.instanceName = u"editor"_s, .className = u"org.example.Editor"_s, .pid = 515151});
    ASSERT_TRUE(window);
    // The identifier is looked up both as the bare window class and with a `.desktop` suffix. Both
    // must find the application whose title is the class.
    for (const QString &identifier : {u"org.example.Editor"_s, u"org.example.Editor.desktop"_s}) {
        const auto application = AX::application(identifier);
        ASSERT_TRUE(application) << identifier.toStdString();
        EXPECT_EQ(application->pid(), 515151);
        EXPECT_EQ(application->stringAttribute(AX::titleAttribute), u"org.example.Editor"_s);
    }
    EXPECT_FALSE(AX::application(u"org.example.Missing"_s));
    // An identifier that differs from the class only in letter case finds nothing.
    EXPECT_FALSE(AX::application(u"org.example.editor"_s)) << "the match is exact";
}

TEST_F(AccessibilityElementTest, applicationFocusedWindowAndMinimiseButtons)
{
    auto window = client({.pid = 616161});
    ASSERT_TRUE(window);
    // The window is activated first, so that the application's focused-window attribute has this
    // window to report.
    ASSERT_EQ(bed->run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(window->window())}), 0);
    const auto application = AX::applicationForProcess(616161);
    ASSERT_TRUE(application);
    const auto focused = application->elementAttribute(AX::focusedWindowAttribute);
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->windowID(), window->window());

    const auto children = focused->elementsAttribute(AX::childrenAttribute);
    ASSERT_TRUE(children);
    // The window's only child is its minimize button. Walking from that button up to its
    // application must arrive back at the client's process.
    ASSERT_EQ(children->size(), 1u);
    EXPECT_EQ(children->front()->stringAttribute(AX::subroleAttribute), AX::minimizeButtonSubrole);
    EXPECT_EQ(children->front()->application()->pid(), 616161) << "button -> window -> application";

    // A process with no windows still yields an application element, one whose windows list holds
    // zero entries.
    EXPECT_EQ(AX::applicationForProcess(999999)->elementsAttribute(AX::windowsAttribute)->size(), 0u)
        << "an application without windows has an empty list, not none";
}

TEST_F(AccessibilityElementTest, appIconComesFromTheWindowIcon)
{
    // The client carries a 32x32 icon. Asking for size 16 must give a 16x16 image whose centre
    // pixel keeps the icon's colour.
    auto window = client({.pid = 717171, .iconSize = QSize(32, 32)});
    ASSERT_TRUE(window);

    const auto icon = appIcon(717171, 16);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(16, 16));
    EXPECT_EQ(icon->pixelColor(8, 8), QColor(0x33, 0x66, 0xcc));

    // With no pid, or with a pid that owns no window, no icon is returned.
    EXPECT_FALSE(appIcon(std::nullopt, 16));
    EXPECT_FALSE(appIcon(737373, 16)) << "no window of that process";
}

TEST_F(AccessibilityElementTest, aWindowIconLongerThanItsPropertyIsIgnored)
{
    auto window = client({.instanceName = u"nothing"_s, .className = u"NoSuchIconAnywhere"_s, .pid = 747474});
    ASSERT_TRUE(window);
    // Claims a 64 x 64 icon but carries three pixels.
    const uint32_t lying[] = {64, 64, 0xffff0000u, 0xffff0000u, 0xffff0000u};
    xcb_connection_t *c = bed->connection();
    // Writes five 32-bit items: the width, the height and three pixels. That is far short of the
    // 64*64 = 4096 pixels the header declares.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window->window(), bed->atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 32,
                        5, lying);
    bed->sync();

    // openbox may put its own default icon back; the three red pixels are never read as an icon.
    const auto icon = appIcon(747474, 24);
    // An icon still comes back at the requested 24x24. Both a corner pixel and the centre pixel
    // must differ from the written red.
    ASSERT_TRUE(icon) << "the application is known";
    EXPECT_EQ(icon->size(), QSize(24, 24));
    EXPECT_NE(icon->pixelColor(0, 0), QColor(Qt::red)) << icon->pixelColor(12, 12).name().toStdString();
    EXPECT_NE(icon->pixelColor(12, 12), QColor(Qt::red));
}

TEST_F(AccessibilityElementTest, readsOfAClosedWindowFailQuietly)
{
    QLoggingCategory::setFilterRules(u"paneo.*.debug=true"_s); // off unless asked for
    auto window = client({.geometry = QRect(100, 100, 300, 200)});
    ASSERT_TRUE(window);
    const xcb_window_t number = window->window();
    const auto element = AX::windowWithNumber(number);
    // The id is confirmed present before the kill, so the later empty answer comes from the window
    // closing and not from a bad lookup.
    ASSERT_TRUE(element->windowID());
    window->kill();
    ASSERT_TRUE(waitUntil([&] { return bed->outerFrame(number).isNull(); }));

    LogCapture log("paneo.engine.windows");
    // Every read of the closed window must come back empty or false, and every write must return
    // false. None of them may end the X connection, as the last check confirms.
    EXPECT_FALSE(element->stringAttribute(AX::roleAttribute));
    EXPECT_FALSE(element->stringAttribute(AX::subroleAttribute));
    EXPECT_FALSE(element->stringAttribute(AX::titleAttribute));
    EXPECT_FALSE(element->axPosition());
    EXPECT_FALSE(element->axSize());
    EXPECT_FALSE(element->boolAttribute(AX::mainAttribute));
    EXPECT_FALSE(element->boolAttribute(AX::minimizedAttribute));
    EXPECT_FALSE(element->elementAttribute(AX::parentAttribute));
    EXPECT_FALSE(element->elementAttribute(AX::windowAttribute));
    EXPECT_FALSE(element->elementsAttribute(AX::childrenAttribute));
    EXPECT_FALSE(element->application());
    EXPECT_FALSE(element->applicationElement());
    EXPECT_FALSE(element->pid());
    EXPECT_FALSE(element->windowID());
    EXPECT_FALSE(element->sizeHints());
    EXPECT_FALSE(element->enhancedUserInterface());
    EXPECT_FALSE(element->isAttributeSettable(AX::positionAttribute));
    EXPECT_FALSE(element->setPosition(QPoint(10, 10)));
    EXPECT_FALSE(element->setSize(QSize(100, 100)));
    EXPECT_FALSE(element->minimize());
    element->bringToFront();
    // Listing the dead window id with every option must return nothing.
    EXPECT_TRUE(WindowUtil::windows(std::vector<quint32>{number}, WindowUtil::optionAll).isEmpty());

    EXPECT_TRUE(log.contains(u"Unable to determine if attribute is settable. Assuming it is NOT."_s));
    EXPECT_TRUE(log.contains(u"Unable to obtain window id"_s));
    EXPECT_TRUE(x11::XConnection::instance()->isValid()) << "no X error closed the connection";
}

} // namespace
