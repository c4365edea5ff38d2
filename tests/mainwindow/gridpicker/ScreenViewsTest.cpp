// The pictures of the displays offscreen: the container's arrangement and
// size, its reactions to display changes and settings, the screen view's
// picture and dimming, the Dock and the Stage Manager strip of the elements
// view, and the strip's and the window's drawing geometry.

#include "Bookmark.h"
#include "views/ClickThroughView.h"
#include "views/DockView.h"
#include "GridPickerFixture.h"
#include "WaitUntil.h"
#include "gridpicker/GridCell.h"
#include "gridpicker/GridView.h"
#include "gridpicker/ScreenContainer.h"
#include "gridpicker/ScreenElementsView.h"
#include "gridpicker/ScreenView.h"
#include "gridpicker/StageView.h"
#include "gridpicker/WindowView.h"

#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLayout>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;
using namespace paneo;
using namespace paneo::test;

namespace {

// Offscreen tests on the fixture's screens, settings and probes; the only helper added here rounds
// rectangles for comparison.
class ScreenViewsTest : public GridPickerFixture
{
protected:
    // Rounds each coordinate to two decimals, so a frame of 1920 * 170 / 900 = 362.666… wide
    // compares equal to the listed 362.67.
    static QRectF rounded(const QRectF &rect)
    {
        const auto r = [](qreal value) { return std::round(value * 100) / 100; };
        return QRectF(r(rect.x()), r(rect.y()), r(rect.width()), r(rect.height()));
    }
};

} // namespace

TEST_F(ScreenViewsTest, arrangementScalesTheReferenceScreenTo170High)
{
    // The examples, in root coordinates (y down): a display placed lower
    // than the primary has the larger y.
    struct Case {
        const char *name;
        QList<ScreenInfo> screens;
        // Index into screens of the screen under the pointer; it is 0, the primary, in every case
        // except the first current-only one.
        int mouse;
        bool currentOnly;
        QSizeF size;
        QList<QRectF> frames;
    };
    // 170 / 900 scales this 1440 x 900 primary to 272 x 170, and a 1920 x 1080 second display to
    // 362.67 x 204; side by side that is 634.67 wide, as tall as the taller picture.
    const ScreenInfo primary = makeScreen(1, QRect(0, 0, 1440, 900));
    const QList<Case> cases{
        {"one display", {primary}, 0, false, {272, 170}, {{0, 0, 272, 170}}},
        {"second to the right", {primary, makeScreen(2, QRect(1440, 0, 1920, 1080))}, 0, false, {634.67, 204},
         {{0, 0, 272, 170}, {272, 0, 362.67, 204}}},
        // Bottom edges level on macOS (its y -180) means top edges level here.
        {"second to the left", {primary, makeScreen(2, QRect(-1920, 0, 1920, 1080))}, 0, false, {634.67, 204},
         {{362.67, 0, 272, 170}, {0, 0, 362.67, 204}}},
        {"second below", {primary, makeScreen(2, QRect(0, 900, 1920, 1080))}, 0, false, {362.67, 374},
         {{0, 0, 272, 170}, {0, 170, 362.67, 204}}},
        {"current only, mouse on the larger", {primary, makeScreen(2, QRect(1440, 0, 1920, 1080))}, 1, true,
         {302.22, 170}, {{0, 0, 302.22, 170}}},
        {"current only, mouse on the primary", {primary, makeScreen(2, QRect(1440, 0, 1920, 1080))}, 0, true,
         {272, 170}, {{0, 0, 272, 170}}},
    };
    for (const Case &c : cases) {
        // The second argument is the pointer's screen; the result carries a total size and one
        // frame per picture, the frame in each pair's second member.
        const auto arranged = ScreenContainer::arrangement(c.screens, c.screens[c.mouse], c.currentOnly);
        ASSERT_TRUE(arranged) << c.name;
        EXPECT_NEAR(arranged->size.width(), c.size.width(), 0.01) << c.name;
        EXPECT_NEAR(arranged->size.height(), c.size.height(), 0.01) << c.name;
        ASSERT_EQ(arranged->frames.size(), c.frames.size()) << c.name;
        for (qsizetype i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(rounded(arranged->frames[i].second), c.frames[i]) << c.name << " picture " << i;
    }
    // Without a pointer screen there is no arrangement at all.
    EXPECT_FALSE(ScreenContainer::arrangement({primary}, std::nullopt, false));
    EXPECT_FALSE(ScreenContainer::arrangement({makeScreen(1, QRect(0, 0, 1440, 0))}, primary, false))
        << "a screen of no height scales nothing";
}

TEST_F(ScreenViewsTest, containerShowsEveryDisplayAtItsPlace)
{
    ScreenContainer container(context());
    // The fixture's two displays give the 634.67 x 204 arrangement above, rounded up to whole
    // pixels; the second frame's 362.67 width likewise becomes 363.
    EXPECT_EQ(container.size(), QSize(635, 204));
    ASSERT_EQ(container.screenViews().size(), 2);
    ScreenView *primary = container.screenViews().value(1);
    ScreenView *second = container.screenViews().value(2);
    ASSERT_TRUE(primary && second);
    EXPECT_EQ(primary->geometry(), QRect(0, 0, 272, 170));
    EXPECT_EQ(second->geometry(), QRect(272, 0, 363, 204));
    // Inactive pictures start dimmed.
    EXPECT_EQ(primary->layerOpacity(), ScreenView::dimmedOpacity);

    // Each picture is its own display's.
    ASSERT_TRUE(waitUntil([&] {
        return !primary->desktopImageView()->pixmap().isNull() && !second->desktopImageView()->pixmap().isNull();
    }));
    EXPECT_EQ(primary->desktopImageView()->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(second->desktopImageView()->pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue));

    // Current-screen mode: the picture under the pointer alone.
    mouseScreen = 1;
    settings.setShowCurrentScreen(true);
    settings.publish(AppSettingsKey::showCurrentScreen);
    EXPECT_EQ(container.size(), QSize(302, 170));
    ASSERT_EQ(container.screenViews().keys(), QList<quint32>{2});
    EXPECT_EQ(container.screenViews().value(2)->geometry(), QRect(0, 0, 302, 170));
    // Moving the pointer by itself changes nothing; rebuildScreens reads it again and shows
    // display 1 alone.
    mouseScreen = 0;
    container.rebuildScreens();
    EXPECT_EQ(container.screenViews().keys(), QList<quint32>{1});
    EXPECT_EQ(container.size(), QSize(272, 170));
}

TEST_F(ScreenViewsTest, displayChangesReachTheContainerOneSecondLater)
{
    ScreenContainer container(context());
    const QPointer<ScreenView> before = container.screenViews().value(1);
    ScreenElementsView *elements = before->screenElementsView();
    const QPointer<GridCell> cellBefore = elements->gridView()->allViews().first();

    // Usable areas changed: the same pictures, their elements built anew.
    QElapsedTimer clock;
    clock.start();
    // The same ScreenView survives this change, but its old first cell is destroyed, so waiting on
    // that QPointer detects the rebuilt elements.
    container.screenDidChange(Screen::State::screenParametersChanged);
    ASSERT_TRUE(waitUntil([&] { return !cellBefore; }, 3000));
    // 50 ms of slack is allowed below the delay.
    EXPECT_GE(clock.elapsed(), ScreenContainer::displayChangeDelayMs - 50);
    EXPECT_EQ(container.screenViews().value(1), before.data());

    // A space change does nothing; a third display rebuilds every picture.
    container.screenDidChange(Screen::State::activeSpaceChanged);
    // The new display goes into the fixture's list and through the manager before the change is
    // signalled, so the delayed rebuild finds three displays.
    screens.append(makeScreen(3, QRect(3360, 0, 1280, 1024)));
    displayManager()->handleReconfiguration();
    clock.restart();
    container.screenDidChange(Screen::State::displaysChanged);
    ASSERT_TRUE(waitUntil([&] { return container.screenViews().size() == 3; }, 3000));
    EXPECT_GE(clock.elapsed(), ScreenContainer::displayChangeDelayMs - 50);
    EXPECT_FALSE(before) << "the old pictures are gone";
    // Three displays side by side span 3360 + 1280 = 4640 root pixels; 4640 * 170 / 900 = 876.4
    // rounds to 876.
    EXPECT_EQ(container.size().width(), qRound((3360 + 1280) * 170.0 / 900));
}

TEST_F(ScreenViewsTest, selectionsCarryTheirDisplaysScreen)
{
    ScreenContainer container(context());
    QList<std::pair<SelectionState, quint32>> received;
    // The handler receives the ScreenInfo of the display whose grid reported, here display 2.
    container.selectionHandler = [&](const SelectionState &state, const ScreenInfo &screen) {
        received.append({state, screen.displayID});
    };
    const SelectionState picked = SelectionState::finish({{1, 1}, {2, 3}});
    GridView *grid = container.screenViews().value(2)->screenElementsView()->gridView();
    grid->setSelectionState(picked);
    EXPECT_EQ(received, (QList{std::pair{picked, quint32(2)}}));

    // The display went away before its report: nothing is acted on elsewhere.
    screens.removeLast();
    grid->setSelectionState(SelectionState::none());
    EXPECT_EQ(received.size(), 1);
}

TEST_F(ScreenViewsTest, everyDisplayGetsAGridAlsoWithoutStoredConfiguration)
{
    // Nothing stored for the display, or something this build cannot read.
    for (const auto &stored : {std::optional<AppSettingsStream::DisplayConfigurations>(),
                               std::optional(AppSettingsStream::DisplayConfigurations{
                                   {screens[0].displayUUID, QByteArray("{\"columns\": 0}")}})}) {
        // Runs once with nothing stored and once with JSON for display 1 whose columns are 0; both
        // fall back to the 4 x 4 grid.
        settings.setDisplayConfiguration(stored);
        ScreenElementsView elements(1, context());
        EXPECT_EQ(elements.gridView()->columns(), 4);
        EXPECT_EQ(elements.gridView()->rows(), 4);
        EXPECT_EQ(elements.gridView()->allViews().size(), 16);
    }

    // A stored grid is drawn, and a changed one follows.
    ScreenElementsView elements(1, context());
    // Storing a 6 x 2 grid updates an existing elements view without a rebuild call: 12 cells.
    storeConfiguration(screens[0], gridOf(6, 2));
    EXPECT_EQ(elements.gridView()->allViews().size(), 12);
}

TEST_F(ScreenViewsTest, dockSitsOnThePanelsSide)
{
    struct Case {
        const char *name;
        QRect visible;
        DockLocation location;
    };
    const QRect frame(1440, 0, 1920, 1080);
    // Within the 1920 x 1080 frame at x 1440: a visible area starting 40 further right means a
    // left panel, the same x but 40 narrower a right one, 40 shorter a bottom one; a top panel and
    // an untouched area both give no Dock.
    for (const Case &c : {Case{"left panel", QRect(1480, 0, 1880, 1080), DockLocation::left},
                          Case{"right panel", QRect(1440, 0, 1880, 1080), DockLocation::right},
                          Case{"bottom panel", QRect(1440, 0, 1920, 1040), DockLocation::bottom},
                          Case{"top panel", QRect(1440, 30, 1920, 1050), DockLocation::hidden},
                          Case{"no panel", frame, DockLocation::hidden}}) {
        EXPECT_EQ(ScreenElementsView::dockLocation(makeScreen(2, frame, c.visible)), c.location) << c.name;
    }

    // A bottom panel gives a horizontal Dock with one icon per application the probes report.
    screens[1] = makeScreen(2, frame, QRect(1440, 0, 1920, 1040));
    ScreenElementsView elements(2, context());
    elements.resize(363, 204);
    ASSERT_TRUE(elements.isDockShown());
    DockView *dock = elements.dockView();
    EXPECT_EQ(dock->orientantion(), Qt::Horizontal);
    EXPECT_EQ(dock->layout()->count(), probes.applications);
    // grab lays out and paints the view, so the geometries read next are final.
    elements.grab();
    const QRect dockFrame(dock->mapTo(&elements, QPoint(0, 0)), dock->size());
    const QRect gridFrame = elements.gridView()->geometry();
    EXPECT_GE(dockFrame.top(), gridFrame.bottom()) << "the Dock sits below the grid";
    EXPECT_NEAR(dockFrame.center().x(), elements.width() / 2, 1);

    // A left panel now; rebuildContent picks up the changed screen, and the same DockView object
    // is read again afterwards, now vertical and left of the grid.
    screens[1] = makeScreen(2, frame, QRect(1480, 0, 1880, 1080));
    elements.rebuildContent();
    elements.grab();
    EXPECT_EQ(dock->orientantion(), Qt::Vertical);
    EXPECT_LT(dock->mapTo(&elements, QPoint(0, 0)).x(), elements.gridView()->geometry().left());

    // Switched off, or no panel at all: the grid alone.
    settings.setShowDock(false);
    settings.publish(AppSettingsKey::showDock);
    EXPECT_FALSE(elements.isDockShown());
    settings.setShowDock(true);
    // No visible area is given, so nothing is reduced and there is no panel to put a Dock on.
    screens[1] = makeScreen(2, frame);
    elements.rebuildContent();
    EXPECT_FALSE(elements.isDockShown());
}

TEST_F(ScreenViewsTest, stageStripTakesItsRoomOnlyWhereStageManagerRuns)
{
    screens[0] = makeScreen(1, QRect(0, 0, 1440, 900));
    storeConfiguration(screens[0], gridOf(4, 4, true));
    {
        ScreenElementsView elements(1, context());
        // Even with the grid stored under gridOf's third argument set to true, no strip is placed
        // while the probes report no Stage Manager.
        EXPECT_FALSE(elements.isStageStripPlaced()) << "X has no Stage Manager";
    }

    probes.stageManager = true;
    ScreenElementsView elements(1, context());
    elements.resize(272, 170);
    elements.grab();
    ASSERT_TRUE(elements.isStageStripPlaced());
    StageView *strip = elements.stageView();
    // Width is the screen's 190 of 1440 scaled to 272, and 36 after rounding; height is 0.7 of
    // 166, 116.2, rounded to 116.
    EXPECT_EQ(strip->size(), QSize(qRound(272 * 190 / 1440.0), qRound(166 * 0.7))); // about 35.89 wide
    EXPECT_FALSE(strip->isHidden());
    EXPECT_EQ(strip->position(), StageStripPosition::left);
    elements.grab();
    EXPECT_LT(strip->geometry().right(), elements.gridView()->mapTo(&elements, QPoint(0, 0)).x());

    // Beside a Dock on the left the strip moves right; without room it hides.
    probes.dockOnLeft = true;
    // With a Dock on the left and the grid stored with gridOf's third argument false, the strip
    // stays placed but hidden on the right.
    storeConfiguration(screens[0], gridOf(4, 4, false));
    EXPECT_TRUE(elements.isStageStripPlaced());
    EXPECT_TRUE(strip->isHidden());
    EXPECT_EQ(strip->position(), StageStripPosition::right);
}

TEST_F(ScreenViewsTest, stripAndWindowDrawingGeometry)
{
    StageView strip;
    strip.resize(36, 100);
    // Each row lists a position, its expected leading and trailing offsets, and whether the boxes
    // turn their right edge away.
    for (const auto &[position, leading, trailing, turnsRightEdgeAway] :
         {std::tuple{StageStripPosition::right, 0, -2, false}, {StageStripPosition::left, 2, 0, true}}) {
        strip.setPosition(position);
        strip.updatePosition();
        EXPECT_EQ(strip.leading(), leading);
        EXPECT_EQ(strip.trailing(), trailing);
        // The content keeps 4 at top and bottom: on the right it is (0, 4, 34, 92), on the left
        // (2, 4, 34, 92).
        EXPECT_EQ(strip.contentRect(), QRect(leading, 4, 36 - leading + trailing, 92));
        EXPECT_EQ(strip.boxes().size(), StageView::boxCount);
        // The far edge of the turned boxes looks shorter.
        const QRectF content = strip.contentRect();
        const qreal leftEdge = strip.perspective().map(QLineF(content.topLeft(), content.bottomLeft())).length();
        const qreal rightEdge = strip.perspective().map(QLineF(content.topRight(), content.bottomRight())).length();
        // Comparing the mapped lengths of the two vertical edges tells which way the perspective
        // turns the boxes.
        EXPECT_EQ(rightEdge < leftEdge, turnsRightEdgeAway);
    }

    WindowView window;
    // On 200 x 120 the shape is inset 1.5 at the sides and 3.5 at top and bottom; with borderWidth
    // 3 each edge moves in by one more point.
    EXPECT_EQ(window.shapeRect(QSizeF(200, 120)), QRectF(1.5, 3.5, 197, 113));
    window.borderWidth = 3;
    EXPECT_EQ(window.shapeRect(QSizeF(200, 120)), QRectF(2.5, 4.5, 195, 111));
    // Three 5 x 5 buttons, 7 apart from x 6, which is 4.5 in from the shape's left edge at 1.5.
    const QList<QRectF> buttons = WindowView::buttonRects(QRectF(1.5, 3.5, 197, 113));
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0], QRectF(6, 7, 5, 5)) << "3.5 points below the shape's top";
    EXPECT_EQ(buttons[1].left(), 13);
    EXPECT_EQ(buttons[2].left(), 20);
}

TEST_F(ScreenViewsTest, screenViewShowsTheChosenPictureElseTheDesktop)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"green.png"_s);
    QImage green(64, 40, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(path));
    DisplayConfiguration configuration;
    // Points display 1's configuration at the green file, so the view shows it instead of
    // capturing the desktop.
    configuration.bookmarkData = Bookmark::fromPath(path)->bookmarkData();
    storeConfiguration(screens[0], configuration);

    GridPickerContext withPictures = context();
    ScreenView view(1, withPictures);
    view.resize(272, 170);
    bool done = false;
    // With true the picture is reloaded and the completion runs later, which is why it is waited
    // for; it comes out scaled to the view's 272 x 170 with no capture made.
    view.updateUI(true, [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(view.desktopImageView()->pixmap().toImage().pixelColor(10, 10), QColor(Qt::green));
    EXPECT_EQ(view.desktopImageView()->pixmap().size(), QSize(272, 170));
    EXPECT_EQ(captures, 0);

    // Not asked to reload: the chosen picture stays, at once.
    done = false;
    // Without a reload request the completion runs before updateUI returns.
    view.updateUI(false, [&] { done = true; });
    EXPECT_TRUE(done);

    // The file is gone: the desktop background takes over.
    ASSERT_TRUE(QFile::remove(path));
    done = false;
    view.updateUI(true, [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // The missing file makes the view capture display 1's desktop once, which the fixture paints
    // red.
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(view.desktopImageView()->pixmap().toImage().pixelColor(10, 10), QColor(Qt::red));

    // A display that is not connected loads nothing and still completes.
    ScreenView gone(99, withPictures);
    done = false;
    gone.updateUI(true, [&] { done = true; });
    EXPECT_TRUE(done);
}

TEST_F(ScreenViewsTest, screenViewFollowsWallpaperAndDimmingSettings)
{
    ScreenView view(1, context());
    view.setLayerOpacity(ScreenView::dimmedOpacity);
    std::optional<QString> name = u"unset"_s;
    // Starts as a non-null sentinel, so the nullopt after the leave proves the handler was called.
    view.screenNameHandler = [&](const std::optional<QString> &value) { name = value; };
    QList<SelectionState> states;
    view.setSelectedConfiguration([&](const SelectionState &state) { states.append(state); });

    settings.setShowWallpaper(false);
    settings.publish(AppSettingsKey::showWallpaper);
    EXPECT_EQ(view.wallpaperOpacity(), 0);
    settings.setShowWallpaper(true);
    settings.publish(AppSettingsKey::showWallpaper);
    EXPECT_EQ(view.wallpaperOpacity(), 1);

    // The picture under the pointer is at full strength and names its display.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_EQ(name, u"Monitor 1"_s);
    EXPECT_EQ(view.layerOpacity(), 1);
    // A selection made while hovering must be taken back with none when the pointer leaves.
    view.screenElementsView()->gridView()->setSelectionState(SelectionState::selection({}));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_EQ(name, std::nullopt);
    EXPECT_EQ(view.layerOpacity(), ScreenView::dimmedOpacity);
    EXPECT_EQ(states.last(), SelectionState::none()) << "leaving clears a hovered cell's preview";

    // With dimming off, even a view the pointer is not over stays at full opacity; switching it on
    // dims it again.
    settings.setDimmInactiveScreens(false);
    settings.publish(AppSettingsKey::dimmInactiveScreens);
    EXPECT_EQ(view.layerOpacity(), 1);
    settings.setDimmInactiveScreens(true);
    settings.publish(AppSettingsKey::dimmInactiveScreens);
    EXPECT_EQ(view.layerOpacity(), ScreenView::dimmedOpacity);

    // The settings preview is never dimmed.
    ScreenView preview(context());
    EXPECT_TRUE(preview.isPreviewMode());
    EXPECT_EQ(preview.displayID(), 1u);
    settings.publish(AppSettingsKey::dimmInactiveScreens);
    EXPECT_EQ(preview.layerOpacity(), 1);
}
