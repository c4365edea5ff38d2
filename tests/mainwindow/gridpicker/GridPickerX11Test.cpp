// The grid picker on a real X server: two monitors with a two-colour root
// background and a panel on the left of the first, openbox, real pointer
// input through XTest, and a monitor plugged in at run time.

#include "config/AppSettingsStream.h"
#include "views/ClickThroughView.h"
#include "views/DockView.h"
#include "RootBackground.h"
#include "WaitUntil.h"
#include "X11Test.h"
#include "XScreenWatcher.h"
#include "gridpicker/GridCell.h"
#include "gridpicker/GridView.h"
#include "gridpicker/ScreenContainer.h"
#include "gridpicker/ScreenElementsView.h"
#include "gridpicker/ScreenView.h"
#include "screens/DisplayManager.h"
#include "screens/Screen.h"
#include "screens/Screens.h"

#include <QElapsedTimer>
#include <QLayout>
#include <QTest>
#include <QVBoxLayout>
#include <xcb/xcb.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo;

namespace {

// Fixture on a real X server: SetUp waits for the panel's strut to reach M1 and for the host
// window to be exposed and managed before any test sends XTest input, and every selection the
// container reports is appended to states together with its monitor's name.
class GridPickerX11Test : public test::X11Test
{
protected:
    test::XTestBed::Options bedOptions() const override
    {
        test::XTestBed::Options options;
        // M1 spans x 0 to 1279 and M2 sits directly to its right from x 1280, both 1280 x 800, so
        // the root is 2560 x 800 wide.
        options.monitors = {{u"M1"_s, QRect(0, 0, 1280, 800), true}, {u"M2"_s, QRect(1280, 0, 1280, 800), false}};
        return options;
    }

    void SetUp() override
    {
        X11Test::SetUp();
        // The split at x 1280 gives M1 the first colour and M2 the second, which the first test
        // reads back from each picture.
        test::setTwoColourRootBackground(*bed, 0xc0392b, 0x2c6fbb, 1280);
        // A 40-pixel dock whose left strut runs down to y 799 reserves the left edge of M1; the
        // wait below keeps the tests from racing the window manager while it shrinks M1's visible
        // frame.
        panel = bed->startClient({.geometry = QRect(0, 0, 40, 800),
                                  .type = test::TestClientOptions::Type::Dock,
                                  .partialStrut = test::TestClientOptions::PartialStrut{.left = 40, .leftEndY = 799}});
        ASSERT_TRUE(panel);
        ASSERT_TRUE(test::waitUntil([&] { return screenNamed(u"M1"_s)->isVisibleFrameReduced(); }));
        // Two applications for the Dock's icons, out of the picker's way.
        for (const qint64 pid : {5001, 5002}) {
            // Both clients sit at x 1900, on M2 and right of the picker; their two pids are why
            // M1's Dock is expected to hold two icons.
            applications.push_back(bed->startClient({.geometry = QRect(1900, 400, 300, 200), .pid = pid}));
            ASSERT_TRUE(applications.back());
        }

        settings = std::make_unique<AppSettingsStream>();
        settings->reset();
        settings->setReduceAnimations(true);
        // The manager reads the online displays and Screens::all; the connection below lets a
        // monitor added through the bed reach handleReconfiguration.
        manager = std::make_unique<DisplayManager>(settings.get(),
                                                   DisplayManager::Source{&paneo::Display::onlineDisplays, &Screens::all});
        QObject::connect(x11::XScreenWatcher::instance(), &x11::XScreenWatcher::monitorsChanged, manager.get(),
                         &DisplayManager::handleReconfiguration);

        host = std::make_unique<QWidget>();
        host->setWindowTitle(u"Grid picker"_s);
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(24, 24, 24, 24);
        // The layout hands the container to host, so resetting host in TearDown destroys it; that
        // must happen before manager and settings go, because the container was given their raw
        // pointers.
        container = new ScreenContainer(GridPickerContext::live(settings.get(), manager.get(), Screen::shared()));
        container->selectionHandler = [this](const SelectionState &state, const ScreenInfo &screen) {
            states.append({state, screen.monitorName});
        };
        layout->addWidget(container);
        // At (200, 200) the host lies on M1, clear of the 40-pixel panel.
        host->move(200, 200);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        ASSERT_TRUE(bed->waitForManaged(xcb_window_t(host->winId())));
    }

    void TearDown() override
    {
        host.reset();
        manager.reset();
        settings.reset();
        applications.clear();
        panel.reset();
        X11Test::TearDown();
    }

    // Searches the current Screens::all on every call, so after a hotplug it finds the new
    // monitor; it returns a copy, or nullopt for an unknown name.
    std::optional<ScreenInfo> screenNamed(const QString &name)
    {
        for (const ScreenInfo &screen : Screens::all()) {
            if (screen.monitorName == name)
                return screen;
        }
        return std::nullopt;
    }

    // Maps a monitor name to its displayID, then to the container's view; null when the monitor is
    // unknown or has no view.
    ScreenView *viewOf(const QString &monitor)
    {
        const auto screen = screenNamed(monitor);
        return screen ? container->screenViews().value(screen->displayID) : nullptr;
    }

    // XTest moves the pointer in root coordinates, hence the global mapping of the cell's centre.
    QPoint globalCentre(GridCell *cell) { return cell->mapToGlobal(cell->rect().center()); }

    // False for an empty container, so a waitUntil on it cannot pass before any view exists.
    bool picturesLoaded()
    {
        for (ScreenView *view : container->screenViews()) {
            if (view->desktopImageView()->pixmap().isNull())
                return false;
        }
        return !container->screenViews().isEmpty();
    }

    std::unique_ptr<test::TestClient> panel;
    std::vector<std::unique_ptr<test::TestClient>> applications;
    std::unique_ptr<AppSettingsStream> settings;
    std::unique_ptr<DisplayManager> manager;
    std::unique_ptr<QWidget> host;
    ScreenContainer *container = nullptr;
    QList<std::pair<SelectionState, QString>> states;
};

} // namespace

TEST_F(GridPickerX11Test, eachPictureShowsItsMonitorAndThePanelAsADock)
{
    ASSERT_EQ(container->screenViews().size(), 2);
    // Expected size: 170 / 800 scales each 1280-wide monitor to 272, so two side by side give 544
    // x 170.
    ASSERT_TRUE(test::waitUntil([&] { return picturesLoaded(); }));
    // 1280 x 800 monitors side by side, 170 high.
    EXPECT_EQ(container->size(), QSize(544, 170));

    for (const auto &[monitor, colour] : {std::pair{u"M1"_s, QColor(0xc0392b)}, {u"M2"_s, QColor(0x2c6fbb)}}) {
        ScreenView *view = viewOf(monitor);
        ASSERT_TRUE(view) << qPrintable(monitor);
        EXPECT_EQ(view->desktopImageView()->pixmap().toImage().pixelColor(30, 30), colour) << qPrintable(monitor);
        // On screen, behind the cells, the monitor's colour still leads.
        const QImage shown = container->grab().toImage();
        const QColor middle = shown.pixelColor(view->geometry().center());
        // 0xc0392b has red 0xc0 over blue 0x2b, so M1 expects red to lead; 0x2c6fbb has blue
        // leading, so M2 expects blue.
        if (colour.red() > colour.blue())
            EXPECT_GT(middle.red(), middle.blue()) << qPrintable(monitor);
        else
            EXPECT_GT(middle.blue(), middle.red()) << qPrintable(monitor);
    }

    ScreenElementsView *left = viewOf(u"M1"_s)->screenElementsView();
    ScreenElementsView *right = viewOf(u"M2"_s)->screenElementsView();
    // Only M1 lost room to the panel, so only M1 gets a Dock, on the left of its grid; M2 shows
    // the 4 x 4 default grid alone.
    EXPECT_EQ(left->dockLocation(), DockLocation::left);
    ASSERT_TRUE(left->isDockShown());
    EXPECT_LT(left->dockView()->mapTo(left, QPoint(0, 0)).x(), left->gridView()->mapTo(left, QPoint(0, 0)).x());
    EXPECT_EQ(left->dockView()->orientantion(), Qt::Vertical);
    EXPECT_EQ(left->dockView()->layout()->count(), 2) << "one icon per application";
    EXPECT_FALSE(right->isDockShown());
    EXPECT_EQ(right->gridView()->allViews().size(), 16) << "the default grid";
}

TEST_F(GridPickerX11Test, dragOverCellsReportsItsScreenAndSpan)
{
    ASSERT_TRUE(test::waitUntil([&] { return picturesLoaded(); }));
    GridView *grid = viewOf(u"M2"_s)->screenElementsView()->gridView();
    // Cells are stored row by row: on a 4-column grid, (2, 1) is at index 1 * 4 + 2 = 6.
    const auto cell = [&](int column, int row) { return grid->allViews().at(row * grid->columns() + column); };
    // Waits until the newest recorded state equals the given one; any states reported before it
    // are allowed.
    const auto arrived = [&](const SelectionState &state) {
        return test::waitUntil([&] { return !states.isEmpty() && states.last().first == state; });
    };

    // With no button down, the pointer on (1, 0) gives a hover preview of that single cell.
    bed->movePointer(globalCentre(cell(1, 0)).x(), globalCentre(cell(1, 0)).y());
    ASSERT_TRUE(arrived(SelectionState::selection({{1, 0}, {1, 0}}))) << "pointing at a cell previews it";
    EXPECT_EQ(states.last().second, u"M2"_s);
    bed->pressButton(1);
    const QPoint end = globalCentre(cell(2, 1));
    // Two motions after the press, the last on (2, 1)'s centre, so the span runs from the pressed
    // (1, 0) to (2, 1).
    bed->movePointer(end.x() - 10, end.y() - 10);
    bed->movePointer(end.x(), end.y());
    ASSERT_TRUE(arrived(SelectionState::selection({{1, 0}, {2, 1}})));
    EXPECT_TRUE(cell(2, 1)->isHighlighted());

    // Shows the picker with a drag in progress, for a person to look at.
    if (const QByteArray path = qgetenv("PANEO_GRIDPICKER_SCREENSHOT"); !path.isEmpty()) {
        QTest::qWait(300);
        // Runs import only when the environment variable names an output path, and expects it to
        // exit with 0.
        EXPECT_EQ(bed->run(u"/usr/bin/import"_s, {u"-window"_s, u"root"_s, QString::fromLocal8Bit(path)}), 0);
    }

    bed->releaseButton(1);
    // On failure, lists every recorded state as kind, span corners as (section, item) pairs, and
    // monitor.
    ASSERT_TRUE(arrived(SelectionState::finish({{1, 0}, {2, 1}}))) << [&] {
        QString text;
        for (const auto &[state, monitor] : states)
            text += u"%1 (%2,%3)-(%4,%5) %6\n"_s.arg(int(state.kind)).arg(state.span.min.section).arg(state.span.min.item).arg(state.span.max.section).arg(state.span.max.item).arg(monitor);
        return text.toStdString();
    }();
    EXPECT_EQ(states.last().second, u"M2"_s);
    // The release must not add a second, click-made finish to the one the drag gave.
    const qsizetype finishes = std::count_if(states.begin(), states.end(), [](const auto &entry) {
        return entry.first.kind == SelectionState::Kind::finish;
    });
    EXPECT_EQ(finishes, 1);

    // A click on a cell of the other monitor commits that cell there.
    GridView *leftGrid = viewOf(u"M1"_s)->screenElementsView()->gridView();
    // The last cell of M1's 4 x 4 grid is (3, 3); a plain click commits that one cell on M1.
    GridCell *corner = leftGrid->allViews().last();
    bed->click(globalCentre(corner).x(), globalCentre(corner).y());
    ASSERT_TRUE(arrived(SelectionState::finish({{3, 3}, {3, 3}})));
    EXPECT_EQ(states.last().second, u"M1"_s);
}

TEST_F(GridPickerX11Test, monitorAddedAtRunTimeRebuildsThePicturesAboutOneSecondLater)
{
    // The QPointer turns null once the old view is deleted, which is how the rebuild is detected.
    const QPointer<ScreenView> before = viewOf(u"M1"_s);
    ASSERT_TRUE(before);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(bed->addMonitor({u"M3"_s, QRect(2560, 0, 1024, 768), false}));
    ASSERT_TRUE(test::waitUntil([&] { return container->screenViews().size() == 3; }, 5000));
    // The rebuild is delayed, not immediate; 100 ms of slack is allowed below the delay.
    EXPECT_GE(clock.elapsed(), ScreenContainer::displayChangeDelayMs - 100);
    EXPECT_FALSE(before) << "every picture was made anew";
    // The root is now 2560 + 1024 = 3584 wide; 3584 * 170 / 800 = 761.6, which rounds to 762.
    EXPECT_EQ(container->size(), QSize(qRound(3584 * 170 / 800.0), 170));
    ASSERT_TRUE(viewOf(u"M3"_s));
    // M3 follows the 544 pixels of M1 and M2: 1024 * 170 / 800 = 217.6 rounds to 218 wide, and 768
    // * 170 / 800 = 163.2 rounds to 163 high.
    EXPECT_EQ(viewOf(u"M3"_s)->geometry(), QRect(544, 0, 218, 163));
}
