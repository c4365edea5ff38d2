// Properties any client may set, read back from a real server: numbers beyond
// X's 16-bit range describe no geometry and are refused before any arithmetic.
#include "X11Test.h"

#include <x11/XClientWindow.h>
#include <x11/XConnection.h>
#include <x11/XPanels.h>
#include <x11/XReply.h>
#include <x11/XWindowControl.h>

#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <cstring>
#include <vector>

using namespace paneo;
using namespace paneo::test;

namespace {

constexpr uint32_t huge = 2147483647;

// Nothing rewrites the properties behind the test's back without a window manager.
class HostilePropertiesTest : public X11Test
{
protected:
    XTestBed::Options bedOptions() const override
    {
        XTestBed::Options options;
        options.windowManager = false;
        return options;
    }

    xcb_atom_t atom(const char *name) const
    {
        xcb_connection_t *c = bed->connection();
        const x11::XReply<xcb_intern_atom_reply_t> reply{
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr)};
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    void setCardinals(xcb_window_t window, const char *name, const std::vector<uint32_t> &values) const
    {
        xcb_change_property(bed->connection(), XCB_PROP_MODE_REPLACE, window, atom(name), XCB_ATOM_CARDINAL, 32,
                            uint32_t(values.size()), values.data());
        roundTrip();
    }

    // Once answered, the server has applied everything sent before.
    void roundTrip() const
    {
        xcb_connection_t *c = bed->connection();
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

    xcb_window_t makeWindow(const QRect &geometry) const
    {
        xcb_connection_t *c = bed->connection();
        const xcb_window_t window = xcb_generate_id(c);
        const uint32_t overrideRedirect = 1;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, bed->root(), int16_t(geometry.x()), int16_t(geometry.y()),
                          uint16_t(geometry.width()), uint16_t(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        xcb_map_window(c, window);
        roundTrip();
        return window;
    }
};

} // namespace

TEST_F(HostilePropertiesTest, AbsurdFrameExtentsCountAsNone)
{
    const QRect geometry(100, 50, 300, 200);
    const xcb_window_t window = makeWindow(geometry);
    setCardinals(window, "_NET_FRAME_EXTENTS", {huge, huge, huge, huge});

    const x11::ClientWindow client = x11::readClientWindow(x11::XConnection::validInstance(), window,
                                                           x11::ClientField::Geometry);
    ASSERT_TRUE(client.exists);
    EXPECT_EQ(client.extents.left + client.extents.right + client.extents.top + client.extents.bottom, 0);
    EXPECT_EQ(client.frame, geometry);

    setCardinals(window, "_NET_FRAME_EXTENTS", {4, 4, 24, 4});
    EXPECT_EQ(x11::readClientWindow(x11::XConnection::validInstance(), window, x11::ClientField::Geometry).frame,
              geometry.adjusted(-4, -24, 4, 4))
        << "real extents still count";
}

TEST_F(HostilePropertiesTest, SizeHintsBeyondXsRangeAreNoHints)
{
    const xcb_window_t window = makeWindow(QRect(0, 0, 100, 100));
    xcb_size_hints_t hints{};
    xcb_icccm_size_hints_set_min_size(&hints, int32_t(huge), int32_t(huge));
    xcb_icccm_size_hints_set_resize_inc(&hints, 10, 20);
    xcb_icccm_set_wm_normal_hints(bed->connection(), window, &hints);
    roundTrip();

    const auto read = x11::readSizeHints(x11::XConnection::validInstance(), window);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->minimum);
    EXPECT_EQ(read->increment, QSize(10, 20));
}

TEST_F(HostilePropertiesTest, TheWorkAreaIsCheckedAgainstTheRoot)
{
    const QRect monitor(0, 0, 1280, 800);
    const QSize root = x11::XPanels::read(*x11::XConnection::validInstance()).rootSize;
    ASSERT_GE(root.width(), 1280);
    const auto width = uint32_t(root.width());
    const struct {
        const char *name;
        std::vector<uint32_t> values;
        std::optional<QRect> expected;
    } cases[] = {
        {"beyond X's range", {huge, huge, huge, huge}, std::nullopt},
        {"negative as a cardinal", {0xffffffff, 0, 100, 100}, std::nullopt},
        {"larger than the root", {0, 30, 40000, 40000}, QRect(QPoint(0, 30), root - QSize(0, 30))},
        {"beside the root", {width + 10, 0, 100, 100}, std::nullopt},
        {"an ordinary one", {0, 30, 1280, 770}, QRect(0, 30, 1280, 770)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setCardinals(bed->root(), "_NET_WORKAREA", c.values);
        const x11::XPanelState state = x11::XPanels::read(*x11::XConnection::validInstance());
        EXPECT_EQ(state.workArea, c.expected);
        EXPECT_EQ(x11::XPanels::visibleFrame(monitor, state), c.expected ? c.expected->intersected(monitor) : monitor);
    }
}
