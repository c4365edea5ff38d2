// The floating pieces without an X server: where a layout preview puts its
// block, how the gallery preview answers hover, what the toast shows and
// where it goes, where the widget window is placed, and the preview's rules.

#include "floating/LayoutView.h"
#include "floating/PreviewWindow.h"
#include "floating/Toast.h"
#include "floating/ToastLayoutView.h"
#include "floating/ToastWindow.h"
#include "floating/WindgetPresenter.h"

#include "config/AppSettingsStream.h"
#include "desktop/AppearanceMonitor.h"
#include "placement/QuickAction.h"
#include "views/InsetTextfield.h"
#include <WaitUntil.h>

#include <QApplication>
#include <QDBusConnection>
#include <QPropertyAnimation>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace paneo;

namespace {

Layout makeLayout(qint64 columns, qint64 rows, IndexPath min, IndexPath max)
{
    Layout layout;
    layout.id = Layout::newId();
    layout.columns = columns;
    layout.rows = rows;
    layout.minIndexPath = min;
    layout.maxIndexPath = max;
    return layout;
}

ScreenInfo screen(QRect frame, QRect visibleFrame)
{
    ScreenInfo info;
    info.displayID = 1;
    info.frame = frame;
    info.visibleFrame = visibleFrame;
    return info;
}

// An appearance monitor without a desktop portal: it follows the palette.
std::unique_ptr<AppearanceMonitor> paletteMonitor()
{
    return std::make_unique<AppearanceMonitor>(QDBusConnection(u"none"_s));
}

TEST(LayoutPreview, BlockFramesFollowTheSpanInsetBySevenAndAtLeastTenSquare)
{
    const struct {
        const char *name;
        Layout layout;
        QSizeF size;
        QRectF expected;
    } cases[] = {
        {"two by two of 4x4", makeLayout(4, 4, {1, 0}, {2, 1}), {150, 120}, {44.5, 7, 61, 46}},
        {"last cell of 12x12 kept inside", makeLayout(12, 12, {11, 11}, {11, 11}), {150, 120}, {133, 103, 10, 10}},
        {"1x1 fills less 7", makeLayout(1, 1, {0, 0}, {0, 0}), {150, 120}, {7, 7, 136, 106}},
        {"no columns: nothing", makeLayout(0, 0, {0, 0}, {0, 0}), {150, 120}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(layoutBlockFrame(c.layout, c.size), c.expected) << c.name;
}

TEST(LayoutPreview, ALayoutSetBeforeTheViewHasASizeIsPlacedOnTheFirstResize)
{
    AppSettingsStream settings;
    LayoutView view(&settings);
    view.resize(0, 0);
    view.setLayout(makeLayout(4, 4, {1, 0}, {2, 1}));
    EXPECT_TRUE(view.layoutLayer().frame().isEmpty());
    view.resize(150, 120);
    view.show(); // the first layout pass
    EXPECT_EQ(view.layoutLayer().frame(), QRectF(44.5, 7, 61, 46));
    EXPECT_EQ(view.frameLayer().frame(), QRectF(0, 0, 150, 120));
}

TEST(LayoutView, HoverReportsTheLayoutsSpanThenNoneAndOnlyOnChange)
{
    AppSettingsStream settings;
    settings.setReduceAnimations(true);
    LayoutView view(&settings);
    view.resize(150, 120);
    QList<bool> hovers;
    QList<SelectionState> spans;
    view.hover = [&](bool hovered) { hovers << hovered; };
    view.selectionHandler = [&](const SelectionState &span) { spans << span; };

    // Without a layout only the hover is told.
    view.setHover(true);
    view.setHover(false);
    EXPECT_EQ(hovers, (QList<bool>{true, false}));
    EXPECT_TRUE(spans.isEmpty());

    hovers.clear();
    view.setLayout(makeLayout(6, 4, {1, 0}, {4, 3}));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&view, &enter);
    view.setHover(true); // no change: nothing reported
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_EQ(hovers, (QList<bool>{true, false}));
    ASSERT_EQ(spans.size(), 2);
    EXPECT_EQ(spans[0], SelectionState::selection({IndexPath{1, 0}, IndexPath{4, 3}}));
    EXPECT_EQ(spans[1], SelectionState::none());
}

TEST(LayoutView, HoverLooks)
{
    // Reduced motion: opacity and border change at once, the block never grows.
    AppSettingsStream settings;
    settings.setReduceAnimations(true);
    LayoutView still(&settings);
    still.resize(150, 120);
    still.setLayout(makeLayout(4, 4, {0, 0}, {1, 1}));
    still.setHover(true);
    EXPECT_DOUBLE_EQ(still.blockOpacity(), 0.8);
    EXPECT_DOUBLE_EQ(still.borderWidth(), 2);
    EXPECT_EQ(still.borderColor(), QColor(Qt::white));
    EXPECT_DOUBLE_EQ(still.blockScale(), 1);
    still.setHover(false);
    EXPECT_DOUBLE_EQ(still.blockOpacity(), 0.4);
    EXPECT_DOUBLE_EQ(still.borderWidth(), 0);

    // Animated: the block grows to 1.15 and brightens, then settles back.
    settings.setReduceAnimations(false);
    LayoutView moving(&settings);
    moving.resize(150, 120);
    moving.setLayout(makeLayout(4, 4, {0, 0}, {1, 1}));
    moving.setHover(true);
    ASSERT_TRUE(test::waitUntil([&] { return moving.blockScale() == 1.15 && moving.blockOpacity() == 0.8; }));
    EXPECT_DOUBLE_EQ(moving.borderWidth(), 2);
    moving.setHover(false);
    ASSERT_TRUE(test::waitUntil([&] { return moving.blockScale() == 1 && moving.blockOpacity() == 0.4; }));
    EXPECT_DOUBLE_EQ(moving.borderWidth(), 0);
}

TEST(ToastLayoutView, FollowsTheDesktopAppearance)
{
    const QPalette original = QGuiApplication::palette();
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    QGuiApplication::setPalette(light);
    auto monitor = paletteMonitor();
    ToastLayoutView view(monitor.get());
    view.resize(150, 120);
    view.setLayout(makeLayout(4, 4, {0, 0}, {1, 1}));
    EXPECT_EQ(view.layoutLayer().fillColor, QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3));
    EXPECT_EQ(view.lineColor(), QColor::fromRgbF(0, 0, 0, 0.1f));

    QPalette dark;
    dark.setColor(QPalette::Window, Qt::black);
    QGuiApplication::setPalette(dark);
    ASSERT_TRUE(test::waitUntil([&] { return view.layoutLayer().fillColor == QColor(Qt::white); }));
    EXPECT_EQ(view.frameLayer().borderColor, QColor(Qt::white));
    EXPECT_EQ(view.lineColor(), QColor::fromRgbF(1, 1, 1, 0.1f));
    QGuiApplication::setPalette(original);
}

TEST(Toast, TitleIsTheGlobalThenTheInAppShortcut)
{
    using LocalKeyboardShortcuts::Shortcut;
    Layout layout = makeLayout(2, 2, {0, 0}, {0, 0});
    const Shortcut global(LocalKeyboardShortcuts::Key::a, Qt::ControlModifier | Qt::AltModifier);
    const Shortcut local(LocalKeyboardShortcuts::Key::b, Qt::ShiftModifier);
    EXPECT_EQ(Toast::shortcutText(layout), QString());
    layout.localShortcut = local;
    EXPECT_EQ(Toast::shortcutText(layout), local.description());
    layout.shortcut = global;
    EXPECT_EQ(Toast::shortcutText(layout), global.description() + u" | "_s + local.description());
}

TEST(Toast, SitsCentredAboveTheBottomOfTheUsableArea)
{
    const struct {
        const char *name;
        ScreenInfo screen;
        QRectF expected;
    } cases[] = {
        // Usable 805 high from y 25: the bottom is 5 % of 805 above y 830.
        {"panels above and below", screen({0, 0, 1440, 900}, {0, 25, 1440, 805}), {635, 619.75, 170, 170}},
        {"second monitor, no panels", screen({1440, 0, 1920, 1080}, {1440, 0, 1920, 1080}),
         {2315, 856, 170, 170}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Toast::frame(c.screen), c.expected) << c.name;
    // At a scale of 2 the window is 340 root pixels on a side: still centred, still above the bottom.
    EXPECT_EQ(Toast::frame(screen({0, 0, 1280, 800}, {0, 0, 1280, 800}), 340), QRectF(470, 420, 340, 340));
}

TEST(Toast, StatesShowTheirViewsAndTheIconClearsAStaleWarning)
{
    auto monitor = paletteMonitor();
    AppSettingsStream settings;
    Toast toast(30, settings, monitor.get());
    const ScreenInfo display = screen({0, 0, 1280, 800}, {0, 0, 1280, 800});
    const Layout layout = makeLayout(4, 4, {0, 0}, {1, 1});

    toast.show(Toast::State::warning(layout), display);
    ToastWindow *window = toast.window();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->imageView()->isHidden());
    EXPECT_FALSE(window->layoutView()->isHidden());
    EXPECT_EQ(window->subtitleLabel()->text(), u"Can't set desired size"_s);
    EXPECT_FALSE(window->subtitleLabel()->isHidden());

    QPixmap icon(20, 20);
    icon.fill(Qt::red);
    toast.show(Toast::State::icon(icon, u"Center"_s), display);
    EXPECT_EQ(toast.window(), window) << "one window for the run";
    EXPECT_TRUE(window->layoutView()->isHidden());
    EXPECT_EQ(window->imageView()->pixmap().size(), QSize(90, 78));
    EXPECT_EQ(window->imageView()->geometry().center(), window->layoutView()->geometry().center())
        << "the image is centred where the preview would be";
    EXPECT_EQ(window->titleLabel()->text(), u"Center"_s);
    EXPECT_TRUE(window->subtitleLabel()->isHidden()) << "the warning's subtitle lingered";

    toast.show(Toast::State::layout(layout), display);
    EXPECT_TRUE(window->imageView()->isHidden());
    EXPECT_FALSE(window->layoutView()->isHidden());
    EXPECT_TRUE(window->subtitleLabel()->isHidden());
    EXPECT_EQ(window->layoutView()->currentLayout(), layout);
}

TEST(Toast, ATitleFitsTheToastWhole)
{
    // Verifies that a quick action's long title is shown whole, smaller when
    // it must be, and that a short one keeps the title's own size.
    auto monitor = paletteMonitor();
    AppSettingsStream settings;
    ToastWindow window(settings, monitor.get());
    const int width = ToastWindow::side - 2 * 10;
    const qreal ownSize = window.titleLabel()->font().pointSizeF();
    for (const QuickAction action : QuickAction::mainScreenActions()) {
        const QString title = action.title();
        window.setTitle(title);
        EXPECT_EQ(window.titleLabel()->text(), title);
        EXPECT_LE(QFontMetrics(window.titleLabel()->font()).horizontalAdvance(title), width) << qPrintable(title);
    }
    window.setTitle(u"Ctrl+C"_s);
    EXPECT_EQ(window.titleLabel()->font().pointSizeF(), ownSize) << "a short title at the title's size";
    const QString endless(200, u'W');
    window.setTitle(endless);
    EXPECT_TRUE(window.titleLabel()->text().endsWith(u'…')) << "too long for any size: shortened";
}

TEST(Toast, FadesOutAfterTheIntervalFromTheLastShow)
{
    auto monitor = paletteMonitor();
    AppSettingsStream settings;
    Toast toast(0.3, settings, monitor.get());
    QSignalSpy dismissed(&toast, &Toast::dismissed);
    const ScreenInfo display = screen({0, 0, 1280, 800}, {0, 0, 1280, 800});
    const Layout layout = makeLayout(4, 4, {0, 0}, {1, 1});

    // The interval runs once the toast is fully shown, however late the
    // process is scheduled: the fade-in always reaches the end.
    toast.show(Toast::State::layout(layout), display);
    ASSERT_TRUE(test::waitUntil([&] { return toast.window()->windowOpacity() == 1.0; }));
    toast.show(Toast::State::layout(layout), display);
    ASSERT_TRUE(test::waitUntil([&] { return !dismissed.isEmpty(); }));
    EXPECT_EQ(dismissed.size(), 1) << "the first show's dismissal gave way to the last one's";
    EXPECT_TRUE(toast.window()->isHidden());
    EXPECT_EQ(toast.window()->windowOpacity(), 0.0);

    // Shown again, the same window comes back.
    ToastWindow *window = toast.window();
    toast.show(Toast::State::layout(layout), display);
    EXPECT_EQ(toast.window(), window);
    EXPECT_TRUE(window->isVisible());
}

TEST(Toast, WithMotionReducedItAppearsAndGoesAtOnce)
{
    // Either the user's setting or the desktop's wish reduces motion.
    const struct {
        const char *name;
        bool userSetting;
        bool desktopWish;
    } cases[] = {{"the user's setting", true, false}, {"the desktop's wish", false, true}};
    const ScreenInfo display = screen({0, 0, 1280, 800}, {0, 0, 1280, 800});
    const Layout layout = makeLayout(4, 4, {0, 0}, {1, 1});
    for (const auto &c : cases) {
        auto monitor = paletteMonitor();
        AppSettingsStream settings;
        settings.setReduceAnimations(c.userSetting);
        settings.setDesktopReducesMotion(c.desktopWish);
        Toast toast(0.2, settings, monitor.get());
        QSignalSpy dismissed(&toast, &Toast::dismissed);

        toast.show(Toast::State::layout(layout), display);
        EXPECT_EQ(toast.window()->windowOpacity(), 1.0) << c.name << ": shown without a fade";

        bool faded = false;
        toast.window()->fadeTo(0, 60'000, [&] { faded = true; });
        EXPECT_TRUE(faded) << c.name << ": a fade ends at once";
        EXPECT_EQ(toast.window()->windowOpacity(), 0.0) << c.name;

        // The interval still starts once the toast is shown.
        toast.show(Toast::State::layout(layout), display);
        ASSERT_TRUE(test::waitUntil([&] { return !dismissed.isEmpty(); })) << c.name;
        EXPECT_TRUE(toast.window()->isHidden()) << c.name;
    }
}

TEST(Toast, EachDemonstrationHasItsOwnWindowDismissedAfterTheInterval)
{
    auto monitor = paletteMonitor();
    AppSettingsStream settings;
    Toast toast(0.2, settings, monitor.get());
    const ScreenInfo display = screen({0, 0, 1280, 800}, {0, 0, 1280, 800});
    toast.showDemo(display);
    toast.showDemo(display);
    QList<QPointer<ToastWindow>> demos;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<ToastWindow *>(widget))
            demos << window;
    }
    ASSERT_EQ(demos.size(), 2);
    EXPECT_EQ(toast.window(), nullptr) << "the demonstration keeps out of the toast's own window";
    EXPECT_EQ(demos[0]->subtitleLabel()->text(), u"This is a demo OSD"_s);
    const LocalKeyboardShortcuts::Shortcut demoShortcut(LocalKeyboardShortcuts::Key::c,
                                                        Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_EQ(demos[0]->titleLabel()->text(), demoShortcut.description()) << "written as every other shortcut";
    EXPECT_EQ(demos[0]->layoutView()->currentLayout()->columns, 6);
    ASSERT_TRUE(test::waitUntil([&] { return !demos[0] && !demos[1]; }));
}

TEST(WindgetPresenter, PlacesTheWidgetAtTheMouseInsideTheUsableAreaOrCentredOnTheTarget)
{
    const QList<ScreenInfo> screens = {screen({0, 0, 1440, 900}, {0, 25, 1440, 805}),
                                       screen({1440, 0, 1280, 800}, {1480, 0, 1240, 800})};
    const QSize widget(600, 400);
    const struct {
        const char *name;
        std::optional<QRect> target;
        QPoint mouse;
        bool followsMouse;
        QPoint expected;
    } cases[] = {
        {"centred on the mouse", std::nullopt, {700, 450}, true, {400, 250}},
        {"10 from the left edge of the usable area", std::nullopt, {1490, 300}, true, {1480, 100}},
        {"near the top: the top of the usable area", std::nullopt, {700, 30}, true, {400, 25}},
        {"near the bottom", std::nullopt, {700, 880}, true, {400, 430}},
        {"near the right edge", std::nullopt, {1430, 450}, true, {840, 250}},
        {"centred on the target, even off screen", QRect(-200, 100, 400, 300), {700, 450}, false, {-300, 50}},
        {"an unreadable target: at the mouse", std::nullopt, {700, 450}, false, {400, 250}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WindgetPresenter::origin(widget, c.target, c.mouse, screens, c.followsMouse), c.expected) << c.name;
}

// The widget changes size when it switches content: its top-left corner stays
// put and, following the mouse, the widget stays inside the usable area.
TEST(WindgetPresenter, AWidgetThatChangedSizeKeepsItsPlaceAndStaysOnScreen)
{
    AppSettingsStream settings;
    settings.setWindowFollowsMouse(true);
    const WindgetPresenter presenter(&settings, [] { return QList<ScreenInfo>{screen({0, 0, 1280, 800}, {0, 0, 1280, 800})}; });
    QWidget panel;
    panel.setGeometry(980, 300, 300, 274);
    presenter.resizePanel(&panel, QSize(468, 454));
    EXPECT_EQ(panel.geometry(), QRect(812, 300, 468, 454)) << "kept inside on the right, the top where it was";

    panel.setGeometry(400, 300, 300, 274);
    presenter.resizePanel(&panel, QSize(468, 454));
    EXPECT_EQ(panel.geometry(), QRect(400, 300, 468, 454)) << "grown from where it was";
    presenter.resizePanel(&panel, QSize(300, 274));
    EXPECT_EQ(panel.geometry(), QRect(400, 300, 300, 274)) << "and back in the same place";
}

TEST(PreviewWindow, FrameRules)
{
    PreviewWindow preview(nullptr);
    preview.setAppName(u"Terminal"_s);
    preview.updateFrame(QRectF(10, 10, 400, preview.label()->sizeHint().height() - 1), false);
    EXPECT_TRUE(preview.label()->isHidden()) << "a frame lower than the name hides it";
    preview.updateFrame(QRectF(10, 10, 160, 100), false);
    EXPECT_TRUE(preview.label()->isHidden()) << "160 wide hides the name";
    preview.updateFrame(QRectF(10, 10, 161, 100), false);
    EXPECT_FALSE(preview.label()->isHidden()) << "161 wide shows it";

    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const QRectF &invalid : {QRectF(nan, 0, 100, 100), QRectF(0, 0, 0, 100), QRectF(0, 0, 100, nan),
                                  QRectF(0, 0, std::numeric_limits<double>::infinity(), 100)}) {
        preview.updateFrame(invalid, true);
        EXPECT_EQ(preview.targetFrame(), QRectF(10, 10, 161, 100)) << "an invalid frame is ignored";
    }

    // The same frame again starts no second animation.
    preview.updateFrame(QRectF(100, 100, 300, 200), true);
    QList<QPropertyAnimation *> running;
    for (QPropertyAnimation *animation : preview.findChildren<QPropertyAnimation *>()) {
        if (animation->state() == QAbstractAnimation::Running)
            running << animation;
    }
    ASSERT_EQ(running.size(), 1);
    const int progress = running.first()->currentTime();
    test::spinEventLoop(30);
    preview.updateFrame(QRectF(100, 100, 300, 200), true);
    EXPECT_GE(running.first()->currentTime(), progress) << "the animation restarted";
    ASSERT_TRUE(test::waitUntil([&] { return preview.shownFrame() == QRect(100, 100, 300, 200); }));
}

TEST(PreviewWindow, TheSameNameLeavesTheLabelAlone)
{
    PreviewWindow preview(nullptr);
    preview.resize(400, 100);
    preview.setAppName(u"Terminal"_s);
    preview.label()->setText(u"sentinel"_s);
    preview.setAppName(u"Terminal"_s);
    EXPECT_EQ(preview.label()->text(), u"sentinel"_s);
    preview.setAppName(u"Files"_s);
    EXPECT_EQ(preview.label()->text(), u"Files"_s);
}

} // namespace
