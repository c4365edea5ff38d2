// The real paneo executable under the test bed: the toggle shortcut shows the
// main window over the focused client with that client's name and hides it
// again, the widget hides on Escape, an outside click and a desktop switch,
// a drag over the picker's cells moves the client exactly there; Escape and
// Tab typed into paneo's own dialogs, alerts and menus stay there and hiding
// the widget ends its dialogs; the toggle over paneo's own settings shows
// nothing; the layouts tip shows once; the widget keeps its place when it
// switches content and fits its displays as they change; a layout
// imported with `paneo FILE` moves the focused client (the test client or an
// xterm, sized in character cells) when its global shortcut is pressed and
// shows the toast without taking the focus, and a
// deprecated version covers the picker with its banner. Keys and the mouse
// go through XTest; frames are read from the X server.

#include "PaneoProcess.h"
#include "WaitUntil.h"
#include "X11Test.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <SettingsFile.h>
#include <X11/keysym.h>
#include <x11/XConnection.h>
#include <x11/XWindowControl.h>
#include <xcb/xcb.h>
#include <algorithm>
#include <optional>

using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kStartTimeoutMs = 10000;
const QRect kLeftHalf(0, 0, 640, 800);
// The toast on the one 1280 x 800 monitor: 170 x 170, centred, 5 % of the
// usable height above the bottom.
const QRect kToast(640 - 85, 800 - 40 - 170, 170, 170);

class MainWindowProcessTest : public X11Test
{
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        // Fresh settings, also when the binary runs whole: no layouts of an earlier test.
        QFile::remove(paneo::platform::settingsFilePath());
        // The first-use tips would be more windows of paneo's: they were seen before.
        writeSettings({{u"__Tooltip__layoutTips"_s, true}, {u"__Tooltip__layoutRecordTips"_s, true}});
    }

    void TearDown() override
    {
        paneo.reset();
        X11Test::TearDown();
    }

    void startPaneo(const QStringList &arguments = {}, const QList<std::pair<QString, QString>> &environment = {})
    {
        paneo.emplace(PaneoProcessOptions{.arguments = arguments, .environment = environment});
        ASSERT_TRUE(paneo->start());
        // The main window's controller grabs every shortcut as it starts; the
        // line comes once the X server has handled the grabs.
        ASSERT_TRUE(paneo->waitForLog("Global shortcuts in place: ", kStartTimeoutMs)) << "paneo started its main window";
    }

    // A client with a desktop entry of its own, focused.
    std::unique_ptr<TestClient> startFocusedClient()
    {
        const QString applications = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + u"/applications"_s;
        QDir().mkpath(applications);
        QFile entry(applications + u"/Sketchpad.desktop"_s);
        if (!entry.open(QIODevice::WriteOnly))
            return nullptr;
        entry.write("[Desktop Entry]\nType=Application\nName=Sketch Pad\nExec=sketchpad\n");
        entry.close();
        auto client = bed->startClient(
            {.geometry = QRect(500, 300, 300, 200), .instanceName = u"sketchpad"_s, .className = u"Sketchpad"_s});
        if (client)
            bed->run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(client->window())});
        return client;
    }

    // The shown main window, paneo's only visible window here; empty while hidden.
    QString widgetWindow()
    {
        return xdotool({u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(paneo->processId())});
    }
    QString activeWindow() { return xdotool({u"getactivewindow"_s}); }

    // Every visible window of paneo with what of it shows, in root pixels: a
    // window shaped to a frame (the preview without a compositor) shows the frame.
    QList<std::pair<QString, QRect>> visibleWindows()
    {
        QList<std::pair<QString, QRect>> windows;
        const QStringList ids = xdotool({u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(paneo->processId())})
                                    .split(u'\n', Qt::SkipEmptyParts);
        for (const QString &id : ids)
            windows.append({id, bed->shownArea(xcb_window_t(id.toUInt()))});
        return windows;
    }
    QRect geometryOf(const QString &window)
    {
        const auto windows = visibleWindows();
        const auto found = std::find_if(windows.cbegin(), windows.cend(), [&](const auto &w) { return w.first == window; });
        return found == windows.cend() ? QRect() : found->second;
    }
    // A visible window of that exact title; empty when there is none.
    QString windowNamed(const QString &title)
    {
        return xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u'^' + title + u'$'}).section(u'\n', 0, 0);
    }
    bool hasVisibleWindow(const QRect &geometry)
    {
        const auto windows = visibleWindows();
        return std::any_of(windows.cbegin(), windows.cend(), [&](const auto &window) { return window.second == geometry; });
    }

    // Where the picker draws a cell of the 4 x 4 grid of the one 1280 x 800
    // monitor: the picture is 170 high (272 wide) and sits 14 in from the
    // widget's left edge, below the 32-high name row and a gap of 10.
    QPoint cellCentre(const QRect &widget, int column, int row) const
    {
        const QRect picture(widget.x() + 14, widget.y() + 14 + 32 + 10, 272, 170);
        return QPoint(picture.x() + (2 * column + 1) * picture.width() / 8,
                      picture.y() + (2 * row + 1) * picture.height() / 8);
    }
    // The frame a span of that grid gives a window on the monitor.
    static QRect spanFrame(int firstColumn, int firstRow, int lastColumn, int lastRow)
    {
        return QRect(firstColumn * 320, firstRow * 200, (lastColumn - firstColumn + 1) * 320,
                     (lastRow - firstRow + 1) * 200);
    }

    static void writeSettings(const QList<std::pair<QString, QVariant>> &values)
    {
        QSettings settings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
        for (const auto &[key, value] : values)
            settings.setValue(key, value);
    }

    // Starts paneo with a layouts file holding the left half of a 2 x 1 grid on
    // Control+Option+J (kVK_ANSI_J = 38), and keeps the file when asked.
    void importLeftHalfLayout(const QTemporaryDir &folder)
    {
        const QString file = folder.filePath(u"halves.paneo"_s);
        QFile layouts(file);
        ASSERT_TRUE(layouts.open(QIODevice::WriteOnly));
        layouts.write(R"([{"id":"5A0B7C1D-2E3F-4A5B-8C6D-7E8F9A0B1C2D","minIndexPath":{"indexes":[0,0]},)"
                      R"("maxIndexPath":{"indexes":[0,0]},"columns":2,"rows":1,"updatedDate":726842600,)"
                      R"("shortcut":{"carbonKeyCode":38,"carbonModifiers":6144},"pin":false}])");
        layouts.close();

        startPaneo({file});
        const auto stored = [] {
            QSettings settings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
            return settings.value(u"user-layouts"_s).toString().contains(u"5A0B7C1D"_s);
        };
        ASSERT_TRUE(waitUntil(stored, kStartTimeoutMs)) << "the layout was imported";
        // The import then asks whether to keep the file; Return keeps it.
        ASSERT_TRUE(waitUntil([&] { return !widgetWindow().isEmpty(); })) << "paneo asks about the file";
        ASSERT_TRUE(waitUntil([&] {
            pressKeys({XK_Return});
            return widgetWindow().isEmpty();
        })) << "the question is answered";
    }

    void pressToggle() { pressKeys({XK_Shift_L, XK_Super_L, XK_space}); }

    // Tab to the layouts gallery of the shown widget.
    void switchToLayouts()
    {
        const qsizetype shown = paneo->log().count("UsersLayoutViewController viewDidAppear");
        pressKeys({XK_Tab});
        ASSERT_TRUE(waitUntil([&] { return paneo->log().count("UsersLayoutViewController viewDidAppear") > shown; }))
            << "Tab shows the layouts";
    }

    // Clicks the gallery's "Import…", which sits in its bar 127 in from the
    // widget's left edge and 67 below its top, and waits for the file dialog.
    QString openImportDialog()
    {
        const QRect widget = geometryOf(widgetWindow());
        bed->click(widget.x() + 127, widget.y() + 67);
        QString dialog;
        if (!waitUntil([&] {
                dialog = windowNamed(u"Select Paneo layout file"_s);
                return !dialog.isEmpty() && activeWindow() == dialog;
            }, kStartTimeoutMs))
            return {};
        return dialog;
    }

    void showWidgetOver(const TestClient &client)
    {
        pressToggle();
        ASSERT_TRUE(waitUntil([&] { return !widgetWindow().isEmpty(); }, kStartTimeoutMs)) << "the toggle shows the widget";
        ASSERT_TRUE(waitUntil([&] { return activeWindow() == widgetWindow(); })) << "the widget takes the focus";
        (void)client;
    }

    std::optional<PaneoProcess> paneo;
};

// Two monitors side by side, with room for the test to take one away.
class MainWindowTwoMonitorsProcessTest : public MainWindowProcessTest
{
protected:
    XTestBed::Options bedOptions() const override
    {
        XTestBed::Options options;
        options.monitors = {{u"M1"_s, QRect(0, 0, 1280, 800), true}, {u"M2"_s, QRect(1280, 0, 1280, 800), false}};
        return options;
    }
};

// xfwm4 with four desktops: it keeps undecorated windows to the desktop they name.
class MainWindowUnderXfwm4ProcessTest : public MainWindowProcessTest
{
protected:
    XTestBed::Options bedOptions() const override
    {
        XTestBed::Options options;
        options.manager = WindowManager::Xfwm4;
        return options;
    }
};

QString describe(const QRect &rect)
{
    return u"%1,%2 %3x%4"_s.arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QString describe(const QList<std::pair<QString, QRect>> &windows)
{
    QStringList parts;
    for (const auto &[id, geometry] : windows)
        parts << id + u' ' + describe(geometry);
    return parts.join(u"; "_s);
}

} // namespace

TEST_F(MainWindowProcessTest, TheToggleShowsTheWidgetOverTheFocusedClientAndHidesItAgain)
{
    // Verifies the road of every user: toggle, widget with the client's name, toggle, focus back on the client.
    const auto client = startFocusedClient();
    ASSERT_TRUE(client);
    startPaneo();

    showWidgetOver(*client);
    EXPECT_EQ(xdotool({u"getwindowname"_s, widgetWindow()}), u"Sketch Pad — Paneo"_s)
        << "the name comes from the client's desktop entry";

    pressToggle();
    EXPECT_TRUE(waitUntil([&] { return widgetWindow().isEmpty(); })) << "the second toggle hides the widget";
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == QString::number(client->window()); }))
        << "the client is active again after the hide";

    // Still toggles after a full round.
    showWidgetOver(*client);
}

TEST_F(MainWindowProcessTest, TheWidgetHidesOnEscapeAnOutsideClickAndADesktopSwitch)
{
    // Verifies the three ways out besides the toggle, each from a shown widget.
    const auto client = startFocusedClient();
    ASSERT_TRUE(client);
    startPaneo();

    showWidgetOver(*client);
    pressKeys({XK_Escape});
    EXPECT_TRUE(waitUntil([&] { return widgetWindow().isEmpty(); })) << "Escape hides the widget";

    bed->run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(client->window())});
    showWidgetOver(*client);
    bed->click(1200, 750); // the bare desktop, far from the widget
    EXPECT_TRUE(waitUntil([&] { return widgetWindow().isEmpty(); })) << "a click outside hides the widget";

    bed->run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(client->window())});
    showWidgetOver(*client);
    ASSERT_EQ(bed->run(u"wmctrl"_s, {u"-s"_s, u"1"_s}), 0);
    EXPECT_TRUE(waitUntil([&] { return widgetWindow().isEmpty(); })) << "a desktop switch hides the widget";
}

TEST_F(MainWindowProcessTest, AnImportedLayoutsShortcutMovesTheFocusedClientExactly)
{
    // Verifies that stored layouts are live at once: import with `paneo FILE`, press the layout's key.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto client = startFocusedClient();
    ASSERT_TRUE(client);
    importLeftHalfLayout(folder);
    bed->run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(client->window())});

    pressKeys({XK_Control_L, XK_Alt_L, XK_j});
    EXPECT_TRUE(waitUntil([&] { return bed->frameGeometry(client->window()) == kLeftHalf; }))
        << "frame " << qPrintable(describe(bed->frameGeometry(client->window())));

    // The toast (on by default) confirms the move; it never takes the focus.
    EXPECT_TRUE(waitUntil([&] { return hasVisibleWindow(kToast); })) << "the toast shows";
    EXPECT_EQ(activeWindow(), QString::number(client->window())) << "the focus stays on the client";
    const auto windows = visibleWindows();
    EXPECT_EQ(windows.size(), 1) << "a layout shortcut shows the toast and leaves the widget alone";
}

TEST_F(MainWindowProcessTest, AnImportedLayoutsShortcutMovesAFocusedXTerm)
{
    // Verifies the same road for a real terminal, which sizes itself in whole
    // character cells: it lands at the span's corner and fills the span up to
    // less than one cell.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess xterm;
    xterm.start(u"xterm"_s, {u"-name"_s, u"paneo-xterm"_s, u"-geometry"_s, u"60x20+500+300"_s});
    const auto stopXTerm = qScopeGuard([&] {
        xterm.kill();
        xterm.waitForFinished();
    });
    ASSERT_TRUE(xterm.waitForStarted()) << "xterm is installed";
    QString found;
    ASSERT_TRUE(waitUntil([&] {
        found = xdotool({u"search"_s, u"--onlyvisible"_s, u"--classname"_s, u"paneo-xterm"_s});
        return !found.isEmpty();
    }, kStartTimeoutMs)) << "xterm maps its window";
    const auto window = xcb_window_t(found.section(u'\n', 0, 0).toUInt());
    ASSERT_TRUE(bed->waitForManaged(window));
    const auto hints = paneo::x11::readSizeHints(paneo::x11::XConnection::instance(), window);
    ASSERT_TRUE(hints && hints->increment) << "xterm asks for whole character cells";
    const QSize cell = *hints->increment;
    ASSERT_GT(cell.width(), 1);

    importLeftHalfLayout(folder);
    bed->run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, found});
    ASSERT_EQ(activeWindow(), found);

    pressKeys({XK_Control_L, XK_Alt_L, XK_j});
    // Less than one cell short of the span on each axis, never beyond it.
    const auto placed = [&](const QRect &frame) {
        return frame.topLeft() == kLeftHalf.topLeft() && frame.width() <= kLeftHalf.width()
            && frame.width() > kLeftHalf.width() - cell.width() && frame.height() <= kLeftHalf.height()
            && frame.height() > kLeftHalf.height() - cell.height();
    };
    EXPECT_TRUE(waitUntil([&] { return placed(bed->frameGeometry(window)); }))
        << "frame " << qPrintable(describe(bed->frameGeometry(window))) << ", cell " << cell.width() << "x"
        << cell.height();
    // The toast follows the finished move: the frame read now is the final one.
    EXPECT_TRUE(waitUntil([&] { return hasVisibleWindow(kToast); })) << "the toast shows";
    EXPECT_TRUE(placed(bed->frameGeometry(window))) << "frame " << qPrintable(describe(bed->frameGeometry(window)));
    EXPECT_EQ(activeWindow(), found) << "the focus stays on the xterm";
}

TEST_F(MainWindowProcessTest, AnImportWithATakenShortcutRaisesOneAlert)
{
    // Verifies that the import's report is the only alert about its taken
    // shortcut: the main window's own warning stays quiet for it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(u"taken.paneo"_s);
    QFile layouts(file);
    ASSERT_TRUE(layouts.open(QIODevice::WriteOnly));
    // Control+Option+J (kVK_ANSI_J = 38), which the test's own connection holds.
    layouts.write(R"([{"id":"7B1C2D3E-2E3F-4A5B-8C6D-7E8F9A0B1C2D","minIndexPath":{"indexes":[0,0]},)"
                  R"("maxIndexPath":{"indexes":[0,0]},"columns":2,"rows":1,"updatedDate":726842600,)"
                  R"("shortcut":{"carbonKeyCode":38,"carbonModifiers":6144},"pin":false}])");
    layouts.close();
    xcb_grab_key(bed->connection(), false, bed->root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                 bed->keycodeForKeysym(XK_j), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bed->sync();

    startPaneo({file});
    const auto stored = [] {
        QSettings settings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
        return settings.value(u"user-layouts"_s).toString().contains(u"7B1C2D3E"_s);
    };
    ASSERT_TRUE(waitUntil(stored, kStartTimeoutMs)) << "the layout was imported";
    ASSERT_TRUE(waitUntil([&] { return !widgetWindow().isEmpty(); })) << "paneo reports the import";
    // The report, then the question about the file: one window at a time.
    qsizetype mostWindows = 0;
    ASSERT_TRUE(waitUntil([&] {
        mostWindows = std::max(mostWindows, visibleWindows().size());
        pressKeys({XK_Return});
        return visibleWindows().isEmpty();
    })) << "the alerts are answered";
    EXPECT_EQ(mostWindows, 1) << "two alerts at once";
    EXPECT_FALSE(paneo->log().contains("Global shortcuts taken by another program"))
        << "the import's own shortcut is not warned about again";
}

TEST_F(MainWindowProcessTest, ADragOverCellsMovesTheClientExactlyToTheSpan)
{
    // Verifies the picker's road: hover previews a cell, a drag previews its
    // span, the release moves the client there and closes the widget.
    const auto client = startFocusedClient();
    ASSERT_TRUE(client);
    startPaneo();
    showWidgetOver(*client);
    const QString widget = widgetWindow();
    const auto widgetGeometry = [&] {
        for (const auto &[id, geometry] : visibleWindows()) {
            if (id == widget)
                return geometry;
        }
        return QRect();
    }();
    ASSERT_FALSE(widgetGeometry.isEmpty());

    // Pointing at a cell previews it: also where the cells are on screen.
    const QPoint first = cellCentre(widgetGeometry, 1, 0);
    bed->movePointer(first.x(), first.y());
    ASSERT_TRUE(waitUntil([&] { return hasVisibleWindow(spanFrame(1, 0, 1, 0)); }))
        << "the preview outlines cell (1, 0); windows: " << qPrintable(describe(visibleWindows()));

    bed->pressButton(1);
    const QPoint last = cellCentre(widgetGeometry, 2, 1);
    bed->movePointer((first.x() + last.x()) / 2, (first.y() + last.y()) / 2);
    bed->movePointer(last.x(), last.y());
    ASSERT_TRUE(waitUntil([&] { return hasVisibleWindow(spanFrame(1, 0, 2, 1)); }))
        << "the preview follows the band over columns 1-2, rows 0-1; windows: "
        << qPrintable(describe(visibleWindows()));
    bed->releaseButton(1);

    const QRect expected = spanFrame(1, 0, 2, 1);
    EXPECT_TRUE(waitUntil([&] { return bed->frameGeometry(client->window()) == expected; }))
        << "frame " << qPrintable(describe(bed->frameGeometry(client->window())));
    EXPECT_TRUE(waitUntil([&] { return visibleWindows().isEmpty(); })) << "the widget and the preview close";
    EXPECT_FALSE(paneo->log().contains("QPainter")) << "painting went without Qt warnings";
}

TEST_F(MainWindowProcessTest, ADeprecatedVersionCoversThePickerWithItsBanner)
{
    // Verifies the banner: it takes the clicks meant for the grid, so nothing moves.
    writeSettings({{u"deprecated"_s, QByteArray(R"({"state":1,"defaultValue":false})")}});
    const auto client = startFocusedClient();
    ASSERT_TRUE(client);
    const QRect before = bed->frameGeometry(client->window());
    startPaneo();
    ASSERT_TRUE(paneo->log().contains("App is deprecated: true"));
    showWidgetOver(*client);
    // The widget's own window: a preview or tip may be shown beside it.
    const QRect widgetGeometry = geometryOf(widgetWindow());

    const QPoint cell = cellCentre(widgetGeometry, 0, 0);
    bed->click(cell.x(), cell.y());
    pressKeys({XK_Escape});
    EXPECT_TRUE(waitUntil([&] { return widgetWindow().isEmpty(); })) << "Escape still closes the widget";
    // paneo logs in order: once the Escape is logged, so is whatever the click did.
    ASSERT_TRUE(paneo->waitForLog("Escape pressed"));
    EXPECT_EQ(bed->frameGeometry(client->window()), before) << "the click met the banner, not a cell";
    // Without the banner the grid would report the click, and the main window would refuse it.
    EXPECT_FALSE(paneo->log().contains("The app is deprecated")) << "no selection reached the main window";
}

TEST_F(MainWindowProcessTest, KeysTypedIntoTheImportDialogStayInIt)
{
    // Verifies that Tab and Escape in paneo's own file dialog are the
    // dialog's: the widget behind it keeps its content and stays shown.
    const auto client = startFocusedClient();
    ASSERT_TRUE(client);
    startPaneo();
    showWidgetOver(*client);
    const QString widget = widgetWindow();
    switchToLayouts();
    const QRect inLayouts = geometryOf(widget);
    const QString dialog = openImportDialog();
    ASSERT_FALSE(dialog.isEmpty()) << "Import… opens the file dialog and gives it the keyboard";

    pressKeys({XK_Tab});
    pressKeys({XK_Escape});
    EXPECT_TRUE(waitUntil([&] { return windowNamed(u"Select Paneo layout file"_s).isEmpty(); }))
        << "Escape closes the dialog";
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == widget; })) << "the widget has the keyboard again";
    EXPECT_EQ(widgetWindow(), widget) << "the widget is still shown";
    EXPECT_FALSE(paneo->log().contains("Escape pressed")) << "the widget never saw the dialog's Escape";
    EXPECT_EQ(geometryOf(widget), inLayouts) << "nor its Tab: it still shows the layouts, where it was";

    pressKeys({XK_Escape});
    EXPECT_TRUE(waitUntil([&] { return widgetWindow().isEmpty(); })) << "Escape in the widget itself hides it";
    EXPECT_TRUE(paneo->waitForLog("Escape pressed"));
    const qsizetype galleries = paneo->log().count("UsersLayoutViewController viewDidAppear");
    bed->run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(client->window())});
    showWidgetOver(*client);
    EXPECT_TRUE(waitUntil([&] { return paneo->log().count("UsersLayoutViewController viewDidAppear") > galleries; }))
        << "the widget opens on the layouts again: the dialog's Tab never switched it";
}

TEST_F(MainWindowProcessTest, HidingTheWidgetEndsItsDialog)
{
    // Verifies that nothing modal stays behind a hidden widget: the toggle
    // closes the widget and the file dialog it opened, and the focus goes back.
    const auto client = startFocusedClient();
    ASSERT_TRUE(client);
    startPaneo();
    showWidgetOver(*client);
    switchToLayouts();
    ASSERT_FALSE(openImportDialog().isEmpty());

    pressToggle();
    EXPECT_TRUE(waitUntil([&] { return visibleWindows().isEmpty(); })) << "the widget and its dialog are gone";
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == QString::number(client->window()); }))
        << "the client has the focus again";
}

TEST_F(MainWindowProcessTest, EscapeInTheOverwriteAlertCancelsOnlyTheImport)
{
    // Verifies that Escape in the "Import and overwrite" alert cancels the
    // import and leaves the widget shown.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto client = startFocusedClient();
    ASSERT_TRUE(client);
    importLeftHalfLayout(folder);
    QSettings stored(paneo::platform::settingsFilePath(), QSettings::IniFormat);
    const QString before = stored.value(u"user-layouts"_s).toString();
    const QString other = folder.filePath(u"other.paneo"_s);
    QFile otherFile(other);
    ASSERT_TRUE(otherFile.open(QIODevice::WriteOnly));
    otherFile.write(R"([{"id":"9C0B7C1D-2E3F-4A5B-8C6D-7E8F9A0B1C2D","minIndexPath":{"indexes":[1,0]},)"
                    R"("maxIndexPath":{"indexes":[1,0]},"columns":2,"rows":1,"updatedDate":726842600,"pin":false}])");
    otherFile.close();
    bed->run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(client->window())});

    showWidgetOver(*client);
    const QString widget = widgetWindow();
    switchToLayouts();
    const QString dialog = openImportDialog();
    ASSERT_FALSE(dialog.isEmpty());
    // The file name field has the keyboard.
    ASSERT_EQ(bed->run(u"xdotool"_s, {u"type"_s, other}), 0);
    pressKeys({XK_Return});
    ASSERT_TRUE(waitUntil([&] { return visibleWindows().size() == 2 && windowNamed(u"Select Paneo layout file"_s).isEmpty(); },
                          kStartTimeoutMs))
        << "the dialog gave way to the alert: " << qPrintable(describe(visibleWindows()));

    pressKeys({XK_Escape});
    EXPECT_TRUE(waitUntil([&] { return visibleWindows().size() == 1; })) << "Escape closes the alert";
    EXPECT_EQ(widgetWindow(), widget) << "and only the alert";
    EXPECT_FALSE(paneo->log().contains("Escape pressed"));
    stored.sync();
    EXPECT_EQ(stored.value(u"user-layouts"_s).toString(), before) << "the import was cancelled";
}

TEST_F(MainWindowProcessTest, EscapeInTheGearMenuClosesOnlyTheMenu)
{
    // Verifies that the menu of the preferences button (the tray icon hidden)
    // takes its own Escape.
    writeSettings({{u"hideMenuBarIcon"_s, true}});
    const auto client = startFocusedClient();
    ASSERT_TRUE(client);
    startPaneo();
    showWidgetOver(*client);
    const QString widget = widgetWindow();
    const QRect geometry = geometryOf(widget);

    // The button ends the header row, at the widget's right margin.
    bed->click(geometry.right() - 14 - 10, geometry.top() + 14 + 16);
    ASSERT_TRUE(waitUntil([&] { return visibleWindows().size() == 2; })) << "the menu opens";
    pressKeys({XK_Escape});
    EXPECT_TRUE(waitUntil([&] { return visibleWindows().size() == 1; })) << "Escape closes the menu";
    EXPECT_EQ(widgetWindow(), widget) << "and leaves the widget";
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == widget; }));
    EXPECT_FALSE(paneo->log().contains("Escape pressed"));

    pressKeys({XK_Escape});
    EXPECT_TRUE(waitUntil([&] { return widgetWindow().isEmpty(); })) << "the next Escape is the widget's";
}

TEST_F(MainWindowProcessTest, TheToggleOverPaneosOwnSettingsShowsNothing)
{
    // Verifies that with paneo's settings window focused the toggle finds no
    // window to place: not the client behind it either.
    const auto client = startFocusedClient();
    ASSERT_TRUE(client);
    const QRect before = bed->frameGeometry(client->window());
    startPaneo({}, {{u"QT_LOGGING_RULES"_s, u"paneo.mainwindow.debug=true"_s}});
    PaneoProcess reopen; // a second start opens the settings
    ASSERT_TRUE(reopen.start());
    ASSERT_TRUE(reopen.waitForEnd(kStartTimeoutMs));
    QString settings;
    ASSERT_TRUE(waitUntil([&] {
        settings = activeWindow();
        return visibleWindows().size() == 1 && widgetWindow() == settings;
    }, kStartTimeoutMs)) << "the settings window has the focus";

    pressToggle();
    ASSERT_TRUE(paneo->waitForLog("A window of this application has the focus"));
    EXPECT_FALSE(paneo->log().contains("Found window")) << "no target was taken";
    EXPECT_EQ(widgetWindow(), settings) << "no widget beside the settings";
    EXPECT_EQ(bed->frameGeometry(client->window()), before);
}

TEST_F(MainWindowProcessTest, TheLayoutsTipShowsOnceBelowTheLayoutsSwitch)
{
    // Verifies the first-use tip: shown under the Layouts switch of a new
    // user's widget, remembered as seen, and gone with the widget.
    writeSettings({{u"__Tooltip__layoutTips"_s, false}});
    const auto client = startFocusedClient();
    ASSERT_TRUE(client);
    startPaneo();
    showWidgetOver(*client);
    const QString widget = widgetWindow();
    const QRect geometry = geometryOf(widget);
    QRect tip;
    ASSERT_TRUE(waitUntil([&] {
        for (const auto &[id, frame] : visibleWindows()) {
            if (id != widget)
                tip = frame;
        }
        return tip.isValid();
    }, kStartTimeoutMs)) << "the tip shows";
    // The switch is in the header, at the widget's right: the tip hangs below it.
    EXPECT_GT(tip.top(), geometry.top() + 14);
    EXPECT_LT(tip.top(), geometry.top() + 14 + 32 + 20) << "tip " << qPrintable(describe(tip));
    EXPECT_GT(tip.right(), geometry.center().x());
    EXPECT_TRUE(waitUntil([] {
        QSettings settings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
        return settings.value(u"__Tooltip__layoutTips"_s).toBool();
    })) << "it is remembered as seen";

    pressKeys({XK_Escape});
    EXPECT_TRUE(waitUntil([&] { return visibleWindows().isEmpty(); })) << "the tip goes with the widget";
}

TEST_F(MainWindowTwoMonitorsProcessTest, TheWidgetKeepsItsPlaceAcrossSwitchesAndFitsItsDisplays)
{
    // Verifies that Grid -> Layouts -> Grid leaves the widget's corner where
    // it was and the grid as large as before, that it shrinks to one picture
    // when a display goes, and shows one picture only with "the display with
    // the mouse".
    const auto client = startFocusedClient();
    ASSERT_TRUE(client);
    startPaneo();
    showWidgetOver(*client);
    const QString widget = widgetWindow();
    const QRect grid = geometryOf(widget);
    // One picture of a 1280 x 800 display is 272 wide, plus the margins.
    constexpr int oneDisplayWidth = 272 + 2 * 14;
    ASSERT_GT(grid.width(), oneDisplayWidth) << "two pictures side by side";

    switchToLayouts();
    EXPECT_TRUE(waitUntil([&] { return geometryOf(widget).size() != grid.size(); }));
    EXPECT_EQ(geometryOf(widget).topLeft(), grid.topLeft()) << "the gallery grows from the same corner";
    pressKeys({XK_Tab});
    EXPECT_TRUE(waitUntil([&] { return geometryOf(widget) == grid; }))
        << "back on the grid, in place: " << qPrintable(describe(geometryOf(widget)));

    ASSERT_TRUE(bed->removeMonitor(u"M2"_s));
    EXPECT_TRUE(waitUntil([&] { return geometryOf(widget).width() == oneDisplayWidth; }, kStartTimeoutMs))
        << "the widget fits the one display left: " << qPrintable(describe(geometryOf(widget)));
    ASSERT_TRUE(bed->addMonitor({u"M2"_s, QRect(1280, 0, 1280, 800)}));
    EXPECT_TRUE(waitUntil([&] { return geometryOf(widget).width() == grid.width(); }, kStartTimeoutMs))
        << "and both again: " << qPrintable(describe(geometryOf(widget)));

    pressKeys({XK_Escape});
    ASSERT_TRUE(waitUntil([&] { return widgetWindow().isEmpty(); }));
    paneo.reset();
    writeSettings({{u"showCurrentScreen"_s, true}});
    startPaneo();
    bed->run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(client->window())});
    showWidgetOver(*client);
    EXPECT_EQ(geometryOf(widgetWindow()).width(), oneDisplayWidth) << "one display shown, no empty half";
}

TEST_F(MainWindowUnderXfwm4ProcessTest, TheToggleShowsTheWidgetOnTheCurrentDesktop)
{
    const auto client = startFocusedClient();
    ASSERT_TRUE(client);
    startPaneo();
    showWidgetOver(*client);
    EXPECT_FALSE(geometryOf(widgetWindow()).isEmpty()) << "the widget shows, not on another desktop";
}
