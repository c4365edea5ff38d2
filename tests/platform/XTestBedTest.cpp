// The test bed itself: monitors set through RandR, openbox managing test
// clients, and a window manager that can come later.

#include "QtPrinters.h"
#include "WaitUntil.h"
#include "X11Test.h"

#include <x11/XReply.h>

#include <QScreen>
#include <xcb/randr.h>
#include <xcb/xcb.h>

using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class TwoMonitorBed : public X11Test
{
protected:
    XTestBed::Options bedOptions() const override
    {
        return {{{u"LEFT"_s, QRect(0, 0, 1280, 800), true}, {u"RIGHT"_s, QRect(1280, 0, 1024, 768), false}}};
    }
};

QList<QRect> randrMonitors(xcb_connection_t *c, xcb_window_t root)
{
    QList<QRect> result;
    const paneo::x11::PendingReply<xcb_randr_get_monitors_reply> reply{c, xcb_randr_get_monitors(c, root, true)};
    if (!reply)
        return result;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem; xcb_randr_monitor_info_next(&it))
        result.append(QRect(it.data->x, it.data->y, it.data->width, it.data->height));
    return result;
}

} // namespace

TEST_F(TwoMonitorBed, monitorsAreVisibleThroughRandrAndOpenboxManagesClients)
{
    EXPECT_EQ(randrMonitors(bed->connection(), bed->root()),
              (QList<QRect>{QRect(0, 0, 1280, 800), QRect(1280, 0, 1024, 768)}));
    EXPECT_TRUE(bed->hasWindowManager());

    auto window = client({.geometry = QRect(1400, 100, 300, 200)});
    ASSERT_TRUE(window);
    const QRect framed = frame(window->window());
    EXPECT_EQ(framed.topLeft(), QPoint(1400, 100)) << "the position asked for is kept";
    EXPECT_GT(framed.height(), 200) << "openbox gave the client a title bar";

    window->kill();
    EXPECT_TRUE(waitUntil([&] { return frame(window->window()).isNull(); }));
}

TEST_F(TwoMonitorBed, monitorsCanBeAddedAndRemovedAtRunTime)
{
    ASSERT_TRUE(bed->addMonitor({u"EXTRA"_s, QRect(0, 800, 640, 480), false}));
    EXPECT_EQ(randrMonitors(bed->connection(), bed->root()).size(), 3);
    ASSERT_TRUE(bed->removeMonitor(u"EXTRA"_s));
    EXPECT_EQ(randrMonitors(bed->connection(), bed->root()).size(), 2);
}

TEST(XTestBedWithoutWindowManager, startsBareAndTakesOpenboxLater)
{
    XTestBed bed({{{u"M1"_s, QRect(0, 0, 800, 600), true}}, false});
    ASSERT_TRUE(bed.isRunning());
    EXPECT_FALSE(bed.hasWindowManager());
    ASSERT_TRUE(bed.startWindowManager());
    EXPECT_TRUE(bed.hasWindowManager());
    bed.stopWindowManager();
    EXPECT_FALSE(bed.hasWindowManager());
}

