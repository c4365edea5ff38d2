// The toast and the selection preview on a real X server under openbox:
// where the toast lands on a monitor with panels, that repeated shows reuse
// one window, that neither overlay takes the focus or the pointer, that the
// preview sits directly below the widget window (without a compositor an
// opaque shaped frame that follows a fast run of selections to the last), and
// that the demonstration writes its shortcut with the names of the server's keymap.

#include "floating/PreviewWindow.h"
#include "floating/Toast.h"
#include "floating/ToastWindow.h"

#include "config/AppSettingsStream.h"
#include "desktop/AppearanceMonitor.h"
#include <WaitUntil.h>
#include <X11Test.h>
#include <XConnection.h>
#include <XReply.h>
#include <screens/Screens.h>

#include <QApplication>
#include <QDBusConnection>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo;
using paneo::x11::takeReply;

namespace {

// Fixture for checks made straight against the X server through xcb. Each helper returns an empty
// or none value when a reply is missing, so a failed query makes the expectation fail rather than
// crash.
class FloatingX11Test : public test::X11Test
{
protected:
    // Two monitors side by side. M1 is 1440 x 900 at the origin. M2 is 1280 x 800 starting at x
    // 1440, so its centre is x 2080. The third field is set only on M1.
    test::XTestBed::Options bedOptions() const override
    {
        test::XTestBed::Options options;
        options.monitors = {{u"M1"_s, QRect(0, 0, 1440, 900), true}, {u"M2"_s, QRect(1440, 0, 1280, 800), false}};
        return options;
    }

    xcb_connection_t *c() const { return bed->connection(); }

    xcb_window_t inputFocus() const
    {
        // When there is no reply this yields XCB_WINDOW_NONE, which never equals a client window
        // in the comparisons below.
        const auto focus = takeReply(c(), xcb_get_input_focus(c()), &xcb_get_input_focus_reply);
        return focus ? focus->focus : xcb_window_t(XCB_WINDOW_NONE);
    }

    // The window's outer rectangle in root coordinates.
    QRect rootGeometry(xcb_window_t window) const
    {
        const auto geometry = takeReply(c(), xcb_get_geometry(c(), window), &xcb_get_geometry_reply);
        // Translating the window's own (0, 0) into the root gives its origin in root coordinates,
        // and the size comes from the geometry reply.
        const auto origin = takeReply(c(), xcb_translate_coordinates(c(), window, bed->root(), 0, 0),
                                      &xcb_translate_coordinates_reply);
        if (!geometry || !origin)
            return {};
        return {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
    }

    bool isViewable(xcb_window_t window) const
    {
        // VIEWABLE needs the window and all its ancestors mapped, so a window that is unmapped or
        // gone reads as false.
        const auto attributes =
            takeReply(c(), xcb_get_window_attributes(c(), window), &xcb_get_window_attributes_reply);
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // The root's child that holds the pointer at the point; input-transparent
    // windows are passed through.
    xcb_window_t windowUnderPointer(QPoint point)
    {
        bed->movePointer(point.x(), point.y());
        // The child is the root's direct child, so for a managed client it is openbox's frame
        // rather than the client. That is why the toast test compares it with the frame geometry.
        const auto pointer = takeReply(c(), xcb_query_pointer(c(), bed->root()), &xcb_query_pointer_reply);
        return pointer ? pointer->child : xcb_window_t(XCB_WINDOW_NONE);
    }

    QList<xcb_window_t> stackingOrder() const
    {
        // The X protocol returns the root's children in stacking order, bottom first.
        const auto tree = takeReply(c(), xcb_query_tree(c(), bed->root()), &xcb_query_tree_reply);
        if (!tree)
            return {};
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        return QList<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
    }

    std::optional<ScreenInfo> screenNamed(const QString &name) const
    {
        // This is a linear search by monitor name, and a name that is not found gives nullopt.
        for (const ScreenInfo &screen : Screens::all()) {
            if (screen.monitorName == name)
                return screen;
        }
        return std::nullopt;
    }
};

TEST_F(FloatingX11Test, ToastSitsAboveThePanelsReusesItsWindowAndNeverTakesFocusOrClicks)
{
    // Panels take 25 at the top and 70 at the bottom of M1: usable 805 high from y 25.
    // Struts count from the root's edges, and the test bed's root is larger than its monitors.
    const int rootHeight = rootGeometry(bed->root()).height();
    using Options = test::TestClientOptions;
    // The top dock reserves 25 rows across x 0 to 1439 of M1.
    auto top = bed->startClient({.geometry = QRect(0, 0, 1440, 25),
                                 .type = Options::Type::Dock,
                                 .partialStrut = Options::PartialStrut{.top = 25, .topEndX = 1439}});
    // The bottom strut counts from the root's bottom edge, so rootHeight - 830 places its top at y
    // 830 whatever the root's size. With a 900-high root that is 70.
    auto bottom = bed->startClient({.geometry = QRect(0, 830, 1440, 70),
                                    .type = Options::Type::Dock,
                                    .partialStrut =
                                        Options::PartialStrut{.bottom = rootHeight - 830, .bottomEndX = 1439}});
    ASSERT_TRUE(top && bottom);
    // 830 - 25 = 805 usable rows starting at y 25, and the full width, since both struts end at x
    // 1439.
    ASSERT_TRUE(test::waitUntil([&] { return screenNamed(u"M1"_s)->visibleFrame == QRect(0, 25, 1440, 805); }));

    // A focused application window under where the toast goes.
    auto client = bed->startClient({.geometry = QRect(300, 300, 800, 500)});
    ASSERT_TRUE(client);
    // Captured now, so it can be compared later with whatever window the pointer finds under the
    // toast.
    const QRect clientFrame = bed->frameGeometry(client->window());
    ASSERT_TRUE(test::waitUntil([&] { return inputFocus() == client->window(); }))
        << "openbox did not focus the test client";

    AppearanceMonitor appearance{QDBusConnection(u"none"_s)};
    AppSettingsStream settings;
    Toast toast(1.0, settings, &appearance);
    QSignalSpy dismissed(&toast, &Toast::dismissed);
    Layout layout;
    layout.id = Layout::newId();
    layout.columns = 4;
    layout.rows = 4;
    layout.maxIndexPath = {1, 1};

    toast.show(Toast::State::layout(layout), *screenNamed(u"M2"_s));
    ToastWindow *window = toast.window();
    ASSERT_TRUE(window);
    const auto xid = xcb_window_t(window->winId());
    ASSERT_TRUE(test::waitUntil([&] { return isViewable(xid); }));
    // On M2, x is 2080 - 170/2 = 1995. For y, 5 % of 800 is 40 above the bottom, giving a bottom
    // of 760, so the top is 760 - 170 = 590.
    EXPECT_EQ(rootGeometry(xid), QRect(1995, 590, 170, 170)) << "centred above the bottom of M2";

    // The second show comes within the interval, which starts once the
    // first show has faded in.
    ASSERT_TRUE(test::waitUntil([&] { return window->windowOpacity() == 1.0; }));
    // The same layout is shown again on M1 while the first show is still up.
    toast.show(Toast::State::layout(layout), *screenNamed(u"M1"_s));
    EXPECT_EQ(toast.window(), window);
    EXPECT_EQ(xcb_window_t(window->winId()), xid) << "one X window for both shows";
    // On M1, x is 720 - 85 = 635. For y, 830 - 40.25 = 789.75 is the bottom, and 789.75 - 170 =
    // 619.75 rounds to 620.
    ASSERT_TRUE(test::waitUntil([&] { return rootGeometry(xid) == QRect(635, 620, 170, 170); }))
        << "moved to M1, 5 % of 805 above y 830 (619.75 rounded)";
    EXPECT_TRUE(dismissed.isEmpty()) << "the first show's dismissal was not cancelled";

    // The pointer over the toast reaches the application below.
    const xcb_window_t underPointer = windowUnderPointer(QPoint(700, 700));
    // The point (700, 700) lies inside the toast (635 to 805, 620 to 790) and inside the client
    // (300 to 1100, 300 to 800). The window found there must be the client's frame.
    EXPECT_NE(underPointer, xid) << "the toast took the pointer";
    EXPECT_EQ(rootGeometry(underPointer), clientFrame) << "the pointer did not reach the client's frame";
    EXPECT_EQ(inputFocus(), client->window()) << "the toast took the focus";

    ASSERT_TRUE(test::waitUntil([&] { return !dismissed.isEmpty(); }));
    // The two shows end in a single dismissal.
    EXPECT_EQ(dismissed.size(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return !isViewable(xid); }));
    EXPECT_EQ(inputFocus(), client->window()) << "the focus moved after the toast";
}

TEST_F(FloatingX11Test, PreviewSitsDirectlyBelowTheWidgetWindowWithoutFocusOrClicks)
{
    QWidget widget;
    widget.setWindowTitle(u"widget"_s);
    widget.setGeometry(200, 200, 400, 300);
    widget.show();
    const auto widgetXid = xcb_window_t(widget.winId());
    // openbox must manage the widget before its focus can be awaited.
    ASSERT_TRUE(bed->waitForManaged(widgetXid));
    ASSERT_TRUE(test::waitUntil([&] { return inputFocus() == widgetXid; }));

    PreviewWindow preview(x11::XConnection::instance());
    preview.updateFrame(QRectF(100, 100, 800, 600), false);
    preview.setAppName(u"Terminal"_s);
    preview.showBehind(&widget);
    const auto previewXid = xcb_window_t(preview.winId());
    ASSERT_TRUE(test::waitUntil([&] { return isViewable(previewXid); }));
    // Stacking is checked only after the preview has finished fading in to full opacity.
    ASSERT_TRUE(test::waitUntil([&] { return preview.windowOpacity() == 1.0; }));

    const QList<xcb_window_t> order = stackingOrder(); // bottom to top
    const qsizetype previewIndex = order.indexOf(previewXid);
    ASSERT_GE(previewIndex, 0);
    // There must be a window above the preview, so it cannot be the topmost child.
    ASSERT_LT(previewIndex + 1, order.size());
    const xcb_window_t above = order[previewIndex + 1];
    // openbox reparents the widget, so the window right above may be its frame. The frame is
    // recognised by containing the widget's rectangle.
    EXPECT_TRUE(above == widgetXid || rootGeometry(above).contains(rootGeometry(widgetXid)))
        << "the window right above the preview is not the widget's frame";
    EXPECT_EQ(preview.shownFrame(), QRect(100, 100, 800, 600));
    EXPECT_EQ(inputFocus(), widgetXid) << "the preview took the focus";
    // (150, 150) is inside the preview's frame (100 to 900) but outside the widget (200 to 600).
    // Whatever is found there must not be the preview.
    EXPECT_NE(windowUnderPointer(QPoint(150, 150)), previewXid) << "the preview took the pointer";

    bool completed = false;
    // The callback is the only signal that the hide has finished, and the window is checked as
    // unmapped only after it runs.
    preview.hide(true, [&] { completed = true; });
    ASSERT_TRUE(test::waitUntil([&] { return completed; }));
    EXPECT_FALSE(isViewable(previewXid));
}

TEST_F(FloatingX11Test, TheDemonstrationWritesItsShortcutAsTheDesktopDoes)
{
    AppearanceMonitor appearance{QDBusConnection(u"none"_s)};
    AppSettingsStream settings;
    Toast toast(0.2, settings, &appearance);
    toast.showDemo(*screenNamed(u"M1"_s));
    // A QPointer turns null when the window is destroyed. The wait at the end therefore passes
    // once the demonstration removes its window.
    QPointer<ToastWindow> demo;
    // Each top-level widget is scanned, and the last ToastWindow found is the one kept.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<ToastWindow *>(widget))
            demo = window;
    }
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->titleLabel()->text(), u"Ctrl+Super+C"_s) << "the key's name comes from the server's keymap";
    ASSERT_TRUE(test::waitUntil([&] { return !demo; }));
}

} // namespace

TEST_F(FloatingX11Test, WithoutACompositorThePreviewIsAnOpaqueShapedFrameThatEndsWhereTheLastSelectionIs)
{
    QWidget widget;
    widget.setGeometry(1000, 600, 200, 150);
    widget.show();
    // The preview is stacked behind this widget, so openbox must manage the widget first.
    ASSERT_TRUE(bed->waitForManaged(xcb_window_t(widget.winId())));

    PreviewWindow preview(x11::XConnection::instance());
    preview.updateFrame(QRectF(100, 100, 400, 300), false);
    preview.showBehind(&widget);
    const auto previewXid = xcb_window_t(preview.winId());
    ASSERT_TRUE(test::waitUntil([&] { return isViewable(previewXid); }));
    const auto geometry = takeReply(c(), xcb_get_geometry(c(), previewXid), &xcb_get_geometry_reply);
    ASSERT_TRUE(geometry);
    // The preview window has the root's depth rather than a separate alpha visual.
    EXPECT_EQ(geometry->depth, xcb_setup_roots_iterator(xcb_get_setup(c())).data->root_depth)
        << "no alpha channel to clear before each paint";

    // A fast drag: each new span starts a new glide before the last has ended.
    const QRectF last(300, 200, 640, 400);
    // Four frames arrive back to back, each one before the previous glide can finish. Only the
    // last one must stay.
    for (const QRectF &frame : {QRectF(100, 100, 480, 300), QRectF(100, 100, 640, 400), QRectF(200, 100, 640, 400), last})
        preview.updateFrame(frame, true);
    EXPECT_TRUE(test::waitUntil([&] { return preview.shownFrame() == last.toRect(); }))
        << "the preview ends on the last span";
    // The window keeps M1's full rectangle while only the shown frame moves.
    EXPECT_EQ(rootGeometry(previewXid), QRect(0, 0, 1440, 900)) << "the window spans the frame's screen, unresized";

    const auto pixel = [&](QPoint point) {
        // A 1 x 1 Z-pixmap is read from the root with every plane, so it shows what is on screen,
        // including the preview.
        const auto image = takeReply(
            c(), xcb_get_image(c(), XCB_IMAGE_FORMAT_Z_PIXMAP, bed->root(), int16_t(point.x()), int16_t(point.y()), 1, 1, ~0u),
            &xcb_get_image_reply);
        // The first four bytes are read as a QRgb and masked to 24 bits, which drops the top byte.
        // A missing reply gives 0.
        return image ? *reinterpret_cast<const QRgb *>(xcb_get_image_data(image.get())) & 0xffffff : 0u;
    };
    // (10, 10) lies outside every frame drawn here and outside the widget at (1000, 600).
    const QRgb background = pixel(QPoint(10, 10));
    // The last frame spans x 300 to 939 and y 200 to 599. (302, 400) is 2 pixels inside its left
    // edge, at mid-height.
    ASSERT_TRUE(test::waitUntil([&] { return pixel(QPoint(302, 400)) != background; })) << "the frame's left edge";
    // The later points sit just inside the top edge (620, 201), the right edge (937, 400), the
    // bottom edge (620, 598) and near the top-left corner (306, 206). Each must show this same
    // colour.
    const QRgb outline = pixel(QPoint(302, 400));
    // The edges reach the screen one after the other.
    for (const QPoint &onFrame : {QPoint(620, 201), QPoint(937, 400), QPoint(620, 598), QPoint(306, 206)})
        EXPECT_TRUE(test::waitUntil([&] { return pixel(onFrame) == outline; }))
            << "the frame and its rounded corners are drawn: " << pixel(onFrame);
    // (340, 240) is well inside the frame, so the interior is not filled.
    EXPECT_EQ(pixel(QPoint(340, 240)), background) << "the middle shows what is below";
}
