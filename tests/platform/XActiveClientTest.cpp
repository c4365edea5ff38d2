// The active window's read kept from events: fresh after every change another
// client makes, no request while nothing changes or the window manager says
// what changed, and events selected on the active window only.

#include "QtPrinters.h"
#include "WaitUntil.h"
#include "WindowManagerSync.h"
#include "X11Test.h"

#include <x11/XActiveClient.h>
#include <x11/XConnection.h>
#include <x11/XEventMask.h>
#include <x11/XReply.h>

#include <xcb/xcb.h>

using namespace paneo;
using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr uint32_t followed = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
// What the screen watcher selects on every client, for the struts any of them may set.
constexpr uint32_t strutsFollowed = XCB_EVENT_MASK_PROPERTY_CHANGE;

class XActiveClientTest : public X11Test
{
protected:
    x11::XActiveClient *kept() { return x11::XActiveClient::instance(); }

    bool activate(xcb_window_t window)
    {
        return bed->run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(window)}) == 0
            && waitUntil([&] {
                   const auto active = kept()->read();
                   return active && active->id == window;
               });
    }

    void SetUp() override
    {
        X11Test::SetUp();
        windowManager = std::make_unique<WindowManagerSync>(x11::XConnection::instance());
    }

    void TearDown() override
    {
        windowManager.reset();
        X11Test::TearDown();
    }

    // After the bed's requests and what the window manager did for them (a
    // move's synthetic ConfigureNotify comes after the frame has moved), one
    // round trip of ours through the window manager brings in every event they caused.
    void catchUp()
    {
        bed->sync();
        EXPECT_TRUE(windowManager->sync());
    }

    void setString(xcb_window_t window, xcb_atom_t property, const QByteArray &value)
    {
        xcb_change_property(bed->connection(), XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_STRING, 8,
                            value.size(), value.constData());
    }

    uint32_t ourMask(xcb_window_t window)
    {
        xcb_connection_t *c = x11::XConnection::instance()->xcb();
        const x11::PendingReply<xcb_get_window_attributes_reply> attributes{c, xcb_get_window_attributes(c, window)};
        return attributes ? attributes->your_event_mask : 0;
    }

    std::unique_ptr<WindowManagerSync> windowManager;
};

TEST_F(XActiveClientTest, theActiveWindowIsReadAgainOnlyWhenItChanges)
{
    auto window = client({.geometry = QRect(100, 100, 300, 200)});
    ASSERT_TRUE(window);
    ASSERT_TRUE(activate(window->window()));

    const int reads = kept()->reads();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(kept()->read()->frame, frame(window->window()));
    setString(window->window(), XCB_ATOM_WM_NAME, "a title, which is not kept");
    catchUp();
    EXPECT_TRUE(kept()->read());
    EXPECT_EQ(kept()->reads(), reads) << "nothing kept changed";

    // Each change made by another client is in the next read.
    ASSERT_EQ(bed->run(u"xdotool"_s, {u"windowmove"_s, u"--sync"_s, QString::number(window->window()), u"400"_s,
                                      u"300"_s}),
              0);
    EXPECT_TRUE(waitUntil([&] { return frame(window->window()).topLeft() != QPoint(100, 100); }));
    catchUp();
    EXPECT_EQ(kept()->read()->frame, frame(window->window())) << "moved by the window manager";
    EXPECT_EQ(kept()->reads(), reads) << "the window manager's synthetic ConfigureNotify tells where";

    ASSERT_EQ(bed->run(u"xdotool"_s, {u"windowsize"_s, u"--sync"_s, QString::number(window->window()), u"250"_s,
                                      u"150"_s}),
              0);
    catchUp();
    EXPECT_EQ(kept()->read()->clientSize, QSize(250, 150)) << "resized";

    setString(window->window(), XCB_ATOM_WM_CLASS, QByteArray("renamed\0Renamed\0", 16));
    catchUp();
    EXPECT_EQ(kept()->read()->className, "Renamed") << "a property that is kept";
    EXPECT_GT(kept()->reads(), reads);
}

TEST_F(XActiveClientTest, eventsAreSelectedOnTheActiveWindowOnly)
{
    auto first = client({.geometry = QRect(50, 50, 300, 200)});
    auto second = client({.geometry = QRect(500, 50, 300, 200)});
    ASSERT_TRUE(first && second);
    xcb_connection_t *c = x11::XConnection::instance()->xcb();
    // Another part of the application follows the first window's frame on its own.
    ASSERT_TRUE(x11::selectEvents(c, first->window(), XCB_EVENT_MASK_STRUCTURE_NOTIFY));

    ASSERT_TRUE(activate(first->window()));
    EXPECT_EQ(ourMask(first->window()), followed);
    ASSERT_TRUE(activate(second->window()));
    EXPECT_EQ(ourMask(second->window()), followed);
    EXPECT_EQ(ourMask(first->window()), XCB_EVENT_MASK_STRUCTURE_NOTIFY | strutsFollowed)
        << "the other selections stay when the window is no longer active";

    EXPECT_TRUE(x11::deselectEvents(c, first->window(), XCB_EVENT_MASK_STRUCTURE_NOTIFY));
    EXPECT_EQ(ourMask(first->window()), strutsFollowed);
}

TEST_F(XActiveClientTest, aClosedActiveWindowIsNeverTakenForALiveOne)
{
    auto first = client({.geometry = QRect(50, 50, 300, 200)});
    auto second = client({.geometry = QRect(500, 50, 300, 200)});
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(activate(second->window()));
    const xcb_window_t closed = second->window();

    second->kill();
    catchUp();
    const auto read = kept()->read();
    EXPECT_TRUE(!read || read->id != closed || !read->exists);
    EXPECT_TRUE(waitUntil([&] {
        const auto active = kept()->read();
        return active && active->id == first->window() && active->exists;
    })) << "the window manager activates the one left";
}

} // namespace
