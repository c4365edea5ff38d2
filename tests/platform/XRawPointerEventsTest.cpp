// Raw pointer events shared by several listeners, motion selected only for
// drags, and what the server probe
// sees as the window manager comes and goes.

#include "ApplicationEvents.h"
#include "WaitUntil.h"
#include "X11Test.h"

#include <x11/XConnection.h>
#include <x11/XReply.h>
#include <x11/XRawPointerEvents.h>
#include <x11/XServerCapabilities.h>

using namespace paneo;
using namespace paneo::test;
using Raw = x11::XRawPointerEvents;

namespace {

class XRawPointerEventsTest : public X11Test
{
protected:
    // The selection and the bed's pointer come from two clients, whose
    // requests the server takes in any order: a round trip puts ours first.
    static void sync()
    {
        xcb_connection_t *c = x11::XConnection::instance()->xcb();
        x11::takeReply(c, xcb_get_input_focus(c), &xcb_get_input_focus_reply);
    }
};

struct Counts {
    int presses = 0;
    int releases = 0;
};

Raw::Handler counting(Counts &counts)
{
    return [&counts](const Raw::Event &event) {
        if (event.type == Raw::Type::ButtonPress && event.button == 1)
            ++counts.presses;
        if (event.type == Raw::Type::ButtonRelease && event.button == 1)
            ++counts.releases;
    };
}

TEST_F(XRawPointerEventsTest, listenersShareOneSelectionAndEachSeesAClickOnce)
{
    Counts first, second;
    auto firstListener = Raw::listen(counting(first));
    auto secondListener = Raw::listen(counting(second));
    ASSERT_TRUE(firstListener && secondListener);

    bed->click(300, 300);
    ASSERT_TRUE(waitUntil([&] { return first.releases == 1 && second.releases == 1; }));
    deliverApplicationEvents();
    EXPECT_EQ(first.presses, 1);
    EXPECT_EQ(second.presses, 1);

    firstListener.reset();
    bed->click(320, 320);
    ASSERT_TRUE(waitUntil([&] { return second.releases == 2; })) << "the remaining listener still hears";
    EXPECT_EQ(first.presses, 1);

    secondListener.reset();
    auto later = Raw::listen(counting(first));
    bed->click(340, 340);
    EXPECT_TRUE(waitUntil([&] { return first.presses == 2; })) << "listening again selects again";
}

TEST_F(XRawPointerEventsTest, dragListenersSelectMotionOnlyWhileTheLeftButtonIsDown)
{
    int motions = 0;
    int rightReleases = 0;
    Counts clicks;
    auto listener = Raw::listen(
        [&](const Raw::Event &event) {
            if (event.type == Raw::Type::Motion)
                ++motions;
            else if (event.type == Raw::Type::ButtonRelease && event.button == 3)
                ++rightReleases;
            else
                counting(clicks)(event);
        },
        Raw::Motion::whileLeftButtonDown);
    ASSERT_TRUE(listener);
    EXPECT_FALSE(Raw::isMotionSelected());

    bed->movePointer(200, 200);
    bed->movePointer(220, 220);
    bed->click(240, 240, 3); // heard after the moves, so any motion of theirs would have come first
    ASSERT_TRUE(waitUntil([&] { return rightReleases == 1; }));
    EXPECT_EQ(motions, 0) << "no left button: the pointer's motion is not selected";
    EXPECT_FALSE(Raw::isMotionSelected());

    bed->pressButton(1);
    ASSERT_TRUE(waitUntil([&] { return clicks.presses == 1; }));
    EXPECT_TRUE(Raw::isMotionSelected());
    sync();
    bed->movePointer(260, 260);
    ASSERT_TRUE(waitUntil([&] { return motions > 0; })) << "a drag is heard";

    listener->setMotion(Raw::Motion::none);
    EXPECT_FALSE(Raw::isMotionSelected()) << "the listener has heard enough of this drag";
    bed->releaseButton(1);
    ASSERT_TRUE(waitUntil([&] { return clicks.releases == 1; }));
    EXPECT_FALSE(Raw::isMotionSelected());
}

class XServerCapabilitiesTest : public X11Test
{
protected:
    XTestBed::Options bedOptions() const override
    {
        XTestBed::Options options;
        options.windowManager = false;
        return options;
    }
};

TEST_F(XServerCapabilitiesTest, theWindowManagerComesAndGoes)
{
    x11::XConnection *connection = x11::XConnection::instance();
    const auto bare = x11::XServerCapabilities::probe(connection);
    EXPECT_TRUE(bare.hasDisplay);
    EXPECT_TRUE(bare.hasRandr15);
    EXPECT_TRUE(bare.hasXInput21);
    EXPECT_FALSE(bare.hasEwmhWindowManager);
    EXPECT_FALSE(bare.isComplete());

    ASSERT_TRUE(bed->startWindowManager());
    EXPECT_TRUE(x11::XServerCapabilities::probe(connection).isComplete());

    // openbox leaves _NET_SUPPORTING_WM_CHECK on the root; its check window goes with it.
    bed->stopWindowManager();
    EXPECT_TRUE(waitUntil([&] { return !x11::XServerCapabilities::probe(connection).hasEwmhWindowManager; }));
    EXPECT_TRUE(connection->isValid());
}

} // namespace
