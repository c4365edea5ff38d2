// The event monitors on real input: global clicks through XInput2 raw
// events, local ones through Qt, the passive monitor that joins both, the
// coalescing of drag motions and the keyboard observer.

#include "ApplicationEvents.h"
#include "LogCapture.h"
#include "WaitUntil.h"
#include "X11Test.h"
#include "windows/EventMonitor.h"
#include "windows/KeyboardObserver.h"
#include "windows/PassiveEventMonitor.h"

#include <QKeyEvent>
#include <QWindow>
#include <QWidget>
#include <X11/keysym.h>
#include <algorithm>
#include <iterator>
#include <memory>

using namespace paneo;
using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Type = MonitorEvent::Type;

// A window of our own that records the keys and clicks it receives.
class RecordingWidget : public QWidget
{
public:
    // The widget is placed at 700,300, clear of the clients the tests put near 100,100. Strong
    // focus lets it take the keyboard once it is activated.
    RecordingWidget()
    {
        setGeometry(700, 300, 300, 200);
        setFocusPolicy(Qt::StrongFocus);
    }
    // Qt key codes in the order the widget received them. The tests use this to tell whether a key
    // was swallowed before reaching the widget.
    QList<int> keys;
    int clicks = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
    void mousePressEvent(QMouseEvent *) override { ++clicks; }
};

class EventMonitorTest : public X11Test
{
protected:
    // Wraps the `ASSERT` inside a void helper, because gtest only allows `ASSERT` macros in
    // functions that return void.
    void showActive(QWidget &widget)
    {
        ASSERT_TRUE(showFocused(widget));
    }

    // Finds the key that produces the keysym in the current keymap. A keycode of 0 means no key
    // does, and the test stops. Otherwise the key is pressed and then released.
    void tapKey(uint32_t keysym)
    {
        const uint8_t code = bed->keycodeForKeysym(keysym);
        ASSERT_NE(code, 0);
        bed->pressKey(code);
        bed->releaseKey(code);
    }
};

TEST_F(EventMonitorTest, aRealClickReachesTheGlobalMonitorOnce)
{
    auto window = client({.geometry = QRect(100, 100, 300, 200)});
    ASSERT_TRUE(window);
    QList<MonitorEvent> seen;
    EventMonitor monitor(EventMonitor::mouseDownMask, EventMonitor::MonitorType::global,
                         [&](const MonitorEvent &event) { seen.append(event); });
    LogCapture log("paneo.engine.windows");
    // `start` is called twice to show that a second call on a running monitor does not start it
    // again. The log count below checks this.
    monitor.start();
    monitor.start();
    ASSERT_TRUE(monitor.isRunning());
    EXPECT_EQ(log.count(u"Srating GlobalMonitor"_s), 1) << "a running monitor is not started again";

    bed->click(250, 200);
    ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty(); }));
    // Delivers queued events before counting, so that a stray release or a duplicate would be
    // counted too.
    deliverApplicationEvents();
    ASSERT_EQ(seen.size(), 1) << "one press, no release (not in the mask)";
    EXPECT_EQ(seen.front().type, Type::leftMouseDown);
    EXPECT_EQ(seen.front().location, QPoint(250, 200));

    // Button 3 must be reported as a right-button press.
    bed->click(260, 210, 3);
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen.back().type, Type::rightMouseDown);

    // Stopping twice logs only once. A click after stopping adds nothing, so the count stays at 2.
    monitor.stop();
    monitor.stop();
    EXPECT_EQ(log.count(u"Stoping monitor"_s), 1);
    bed->click(250, 200);
    deliverApplicationEvents();
    EXPECT_EQ(seen.size(), 2) << "stopping removed the only monitor";
}

TEST_F(EventMonitorTest, clicksOnOurOwnWindowsGoToTheLocalMonitorOnly)
{
    RecordingWidget own;
    own.show();
    ASSERT_TRUE(waitUntil([&] { return own.windowHandle() && own.windowHandle()->isExposed(); }));
    int global = 0;
    QList<MonitorEvent> local;
    EventMonitor globalMonitor(EventMonitor::mouseDownMask, EventMonitor::MonitorType::global,
                               [&](const MonitorEvent &) { ++global; });
    // The local handler returns `pass`, so the widget still receives the click. The test waits for
    // that click before checking that the global monitor stayed at 0.
    EventMonitor localMonitor(EventMonitor::mouseDownMask, EventMonitor::MonitorType::local, {},
                              [&](const MonitorEvent &event) {
                                  local.append(event);
                                  return EventMonitor::Delivery::pass;
                              });
    globalMonitor.start();
    localMonitor.start();

    const QPoint inside = own.geometry().center();
    bed->click(inside.x(), inside.y());
    ASSERT_TRUE(waitUntil([&] { return own.clicks == 1; }));
    deliverApplicationEvents();
    EXPECT_EQ(global, 0);
    ASSERT_EQ(local.size(), 1) << "the event is seen once, not once per receiving widget";
    EXPECT_EQ(local.front().type, Type::leftMouseDown);
    EXPECT_EQ(local.front().location, inside);
}

TEST_F(EventMonitorTest, aLocalMonitorWithoutHandlerDoesNothing)
{
    LogCapture log("paneo.engine.windows");
    // Both handlers are empty. `start` then leaves the monitor not running, and neither call
    // writes a log line.
    EventMonitor monitor(EventMonitor::mouseDownMask, EventMonitor::MonitorType::local, {}, {});
    monitor.start();
    EXPECT_FALSE(monitor.isRunning());
    monitor.stop();
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(EventMonitorTest, thePassiveMonitorSeesADragOfAnotherApplicationsWindow)
{
    auto window = client({.geometry = QRect(100, 100, 300, 200)});
    ASSERT_TRUE(window);
    QList<Type> types;
    PassiveEventMonitor monitor([&](const MonitorEvent &event) { types.append(event.type); });
    monitor.start();
    // The second `start` must not register twice; a duplicate would show up as two press events
    // below.
    monitor.start();

    bed->movePointer(200, 200);
    bed->pressButton(1);
    // Motion is selected once the press has arrived, as a person's drag gives it time to.
    ASSERT_TRUE(waitUntil([&] { return types.contains(Type::leftMouseDown); }));
    deliverApplicationEvents();
    bed->movePointer(220, 210);
    bed->movePointer(240, 220);
    bed->releaseButton(1);
    bed->movePointer(300, 300);
    ASSERT_TRUE(waitUntil([&] { return types.contains(Type::leftMouseUp); }));
    deliverApplicationEvents();
    // At least three events are expected: the press, one or more drags, and the release.
    ASSERT_GE(types.size(), 3);
    EXPECT_EQ(types.front(), Type::leftMouseDown);
    EXPECT_EQ(types.back(), Type::leftMouseUp);
    EXPECT_EQ(types.count(Type::leftMouseDown), 1) << "a running monitor is not started twice";
    EXPECT_TRUE(types.contains(Type::leftMouseDragged));

    monitor.stop();
    // After `stop`, a full click produces no events.
    types.clear();
    bed->click(200, 200);
    deliverApplicationEvents();
    EXPECT_TRUE(types.isEmpty());
}

TEST_F(EventMonitorTest, aBurstOfDragMotionsArrivesAsFewerEventsEndingWhereThePointerIs)
{
    QList<MonitorEvent> events;
    PassiveEventMonitor monitor([&](const MonitorEvent &event) { events.append(event); });
    monitor.start();

    bed->movePointer(200, 200);
    bed->pressButton(1);
    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
    // All of these reach our connection before it is read again.
    for (int step = 1; step <= 20; ++step)
        bed->movePointer(200 + step * 5, 200 + step * 3);
    bed->releaseButton(1);
    ASSERT_TRUE(waitUntil([&] { return events.constLast().type == Type::leftMouseUp; }));

    QList<MonitorEvent> drags;
    std::copy_if(events.cbegin(), events.cend(), std::back_inserter(drags),
                 [](const MonitorEvent &event) { return event.type == Type::leftMouseDragged; });
    ASSERT_FALSE(drags.isEmpty());
    EXPECT_LT(drags.size(), 20);
    EXPECT_EQ(drags.constLast().location, QPoint(300, 260)) << "the last drag tells where the pointer went";
    // The event just before the release is a drag, so no merged motion is delivered after the
    // button comes up.
    EXPECT_EQ(events.at(events.size() - 2).type, Type::leftMouseDragged) << "drags come before the release";
}

TEST_F(EventMonitorTest, theKeyboardObserverSwallowsEscapeAndPassesOtherKeys)
{
    RecordingWidget own;
    showActive(own);
    KeyboardObserver observer;
    QList<int> caught;
    observer.startObserving({Qt::Key_Escape}, {}, [&](const MonitorEvent &event) { caught.append(event.key); });
    ASSERT_TRUE(observer.isObserving());

    // Escape is caught and kept from the widget, while `a` reaches it. Waiting for `a` ensures the
    // earlier Escape has been handled.
    tapKey(XK_Escape);
    tapKey(XK_a);
    ASSERT_TRUE(waitUntil([&] { return own.keys.contains(Qt::Key_A); }));
    EXPECT_EQ(caught, QList<int>{Qt::Key_Escape});
    EXPECT_FALSE(own.keys.contains(Qt::Key_Escape)) << "Escape is swallowed";

    // Escape is still caught while Shift is held.
    const uint8_t shift = bed->keycodeForKeysym(XK_Shift_L);
    bed->pressKey(shift);
    tapKey(XK_Escape);
    bed->releaseKey(shift);
    ASSERT_TRUE(waitUntil([&] { return caught.size() == 2; })) << "caught with a modifier held too";
    EXPECT_FALSE(own.keys.contains(Qt::Key_Escape));

    // Once stopped, Escape reaches the widget, and the caught count stays at 2.
    observer.stopObserving();
    tapKey(XK_Escape);
    ASSERT_TRUE(waitUntil([&] { return own.keys.contains(Qt::Key_Escape); }));
    EXPECT_EQ(caught.size(), 2);
}

TEST_F(EventMonitorTest, theKeyboardObserverLeavesKeysOutsideItsScopeToTheirWidget)
{
    // While its scope says the keys are not its user's (a dialog of the
    // application has them), Escape goes on to the widget that has the keyboard.
    RecordingWidget own;
    showActive(own);
    KeyboardObserver observer;
    bool inScope = false;
    int caught = 0;
    // The last argument decides whether keys are in scope. While it returns false, Escape goes to
    // the widget and the callback never runs.
    observer.startObserving({Qt::Key_Escape}, {}, [&](const MonitorEvent &) { ++caught; }, [&] { return inScope; });

    tapKey(XK_Escape);
    ASSERT_TRUE(waitUntil([&] { return own.keys.contains(Qt::Key_Escape); }));
    EXPECT_EQ(caught, 0);

    own.keys.clear();
    inScope = true;
    tapKey(XK_Escape);
    tapKey(XK_a);
    ASSERT_TRUE(waitUntil([&] { return own.keys.contains(Qt::Key_A); }));
    EXPECT_EQ(caught, 1);
    EXPECT_FALSE(own.keys.contains(Qt::Key_Escape)) << "in scope, Escape is swallowed";
}

TEST_F(EventMonitorTest, theKeyboardObserverCanBeStoppedAndReArmedByTheKeyItCaught)
{
    // The Escape that ends a drag stops the observer from inside its own
    // delivery; the tap and the running callback must outlive that delivery.
    RecordingWidget own;
    showActive(own);
    KeyboardObserver observer;
    // The callback holds its own copy of `token`. After `token.reset()`, that copy is the only
    // owner, so `captured` expires only once the callback itself is destroyed.
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> captured = token;
    bool callbackAliveAfterReArming = false;
    int firstCalls = 0;
    int secondCalls = 0;
    // Inside its own delivery, the callback stops the observer and re-arms it with a second
    // callback that stops it again. `captured` being still alive afterwards shows the running
    // callback was not destroyed mid-call.
    observer.startObserving({Qt::Key_Escape}, {}, [&, token](const MonitorEvent &) {
        observer.stopObserving();
        observer.startObserving({Qt::Key_Escape}, {}, [&](const MonitorEvent &) {
            ++secondCalls;
            observer.stopObserving();
        });
        callbackAliveAfterReArming = !captured.expired();
        ++firstCalls;
    });
    token.reset();

    tapKey(XK_Escape);
    tapKey(XK_a);
    ASSERT_TRUE(waitUntil([&] { return own.keys.contains(Qt::Key_A); }));
    EXPECT_EQ(firstCalls, 1);
    EXPECT_TRUE(callbackAliveAfterReArming) << "the callback ran to its end on its own captures";
    EXPECT_FALSE(own.keys.contains(Qt::Key_Escape)) << "the Escape that stopped the observer is still swallowed";

    tapKey(XK_Escape);
    tapKey(XK_b);
    ASSERT_TRUE(waitUntil([&] { return own.keys.contains(Qt::Key_B); }));
    EXPECT_EQ(secondCalls, 1) << "the re-armed observer caught the next Escape";
    EXPECT_FALSE(observer.isObserving());
    EXPECT_FALSE(own.keys.contains(Qt::Key_Escape));

    tapKey(XK_Escape);
    // The second callback stopped the observer, so a third Escape reaches the widget and neither
    // count grows.
    ASSERT_TRUE(waitUntil([&] { return own.keys.contains(Qt::Key_Escape); })) << "stopped from inside, it lets go";
    EXPECT_EQ(firstCalls + secondCalls, 2);
}

} // namespace

namespace {

// A drag over our own window must be reported once, with one press and one release, while the
// widget still receives its own click.
TEST_F(EventMonitorTest, thePassiveMonitorSeesADragInOurOwnWindowOnceAndLeavesItThere)
{
    RecordingWidget own;
    own.show();
    ASSERT_TRUE(waitUntil([&] { return own.windowHandle() && own.windowHandle()->isExposed(); }));
    QList<Type> types;
    PassiveEventMonitor monitor([&](const MonitorEvent &event) { types.append(event.type); });
    monitor.start();

    const QPoint start = own.geometry().center();
    bed->movePointer(start.x(), start.y());
    bed->pressButton(1);
    bed->movePointer(start.x() + 20, start.y() + 10);
    bed->releaseButton(1);
    ASSERT_TRUE(waitUntil([&] { return types.contains(Type::leftMouseUp); }));
    deliverApplicationEvents();
    EXPECT_EQ(types.count(Type::leftMouseDown), 1) << "seen by the local monitor only, not twice";
    EXPECT_EQ(types.count(Type::leftMouseUp), 1);
    EXPECT_GE(types.count(Type::leftMouseDragged), 1);
    EXPECT_EQ(own.clicks, 1) << "the window still gets its events";
}

TEST_F(EventMonitorTest, aDragInOurOwnWindowThatIsIgnoredStaysQuietUntilTheNextPress)
{
    RecordingWidget own;
    own.show();
    ASSERT_TRUE(waitUntil([&] { return own.windowHandle() && own.windowHandle()->isExposed(); }));
    QList<MonitorEvent> events;
    bool ignoreAtPress = true;
    // `monitor` is declared before the handler is built, so the handler can refer to it by
    // reference and call `ignoreRestOfDrag` at the press.
    std::unique_ptr<PassiveEventMonitor> monitor;
    // As the snapping manager does at a press that begins a drag of none of its windows.
    monitor = std::make_unique<PassiveEventMonitor>([&](const MonitorEvent &event) {
        events.append(event);
        if (event.type == Type::leftMouseDown && ignoreAtPress)
            monitor->ignoreRestOfDrag();
    });
    monitor->start();

    const QPoint start = own.geometry().center();
    const auto count = [&](Type type) {
        return std::count_if(events.begin(), events.end(), [type](const MonitorEvent &event) { return event.type == type; });
    };
    // Each drag clears the events, presses, moves twice and releases. It then waits for exactly
    // one release, so a release is still delivered even while drags are being ignored.
    const auto drag = [&] {
        events.clear();
        bed->movePointer(start.x(), start.y());
        bed->pressButton(1);
        bed->movePointer(start.x() + 20, start.y() + 10);
        bed->movePointer(start.x() + 30, start.y() + 15);
        bed->releaseButton(1);
        ASSERT_TRUE(waitUntil([&] { return count(Type::leftMouseUp) == 1; }));
        deliverApplicationEvents();
    };
    drag();
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.first().type, Type::leftMouseDown);
    // The press landed on our own window, so it is marked local. After `ignoreRestOfDrag`, no drag
    // events follow it.
    EXPECT_TRUE(events.first().isLocal);
    EXPECT_EQ(count(Type::leftMouseDragged), 0);

    // The next press brings the drags back.
    ignoreAtPress = false;
    drag();
    EXPECT_GE(count(Type::leftMouseDragged), 1);
    EXPECT_EQ(own.clicks, 2) << "the window still gets its events";
}

} // namespace
