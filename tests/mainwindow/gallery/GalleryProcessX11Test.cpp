// The layouts gallery in the real paneo executable, driven from the keyboard
// as a user would: Tab switches the widget to its layouts, Return applies the
// first one (a pinned one) to the focused client, and a global shortcut
// recorded in a layout's shortcut editor fires and moves the client, and the
// Record button stores a span drawn on the grid once however often it is
// drawn. Imported layouts with hostile ids and shortcuts, and shortcuts kept
// in the settings file of an earlier version, each move the client where
// their own layout says. Keys and the mouse go through XTest; frames are read
// from the X server.

#include "PaneoProcess.h"
#include "WaitUntil.h"
#include "X11Test.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <SettingsFile.h>
#include <X11/keysym.h>
#include <algorithm>
#include <optional>

using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kStartTimeoutMs = 10000;
const QRect kLeftHalf(0, 0, 640, 800);
const QRect kRightHalf(640, 0, 640, 800);

class GalleryProcessTest : public X11Test
{
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Fresh settings, also when the binary runs whole: no layouts of an earlier test.
        QFile::remove(paneo::platform::settingsFilePath());
        // The first-use tips would be more windows of paneo's: they were seen before.
        QSettings settings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(u"__Tooltip__layoutRecordTips"_s, true);
        settings.setValue(u"__Tooltip__layoutTips"_s, true);
        settings.sync();
    }

    void TearDown() override
    {
        paneo.reset();
        X11Test::TearDown();
    }

    // Two halves of a 2 x 1 grid; the right one is pinned, so it comes first.
    QString writeLayoutsFile()
    {
        const QString path = folder.filePath(u"halves.paneo"_s);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(R"([{"id":"AAAAAAAA-2E3F-4A5B-8C6D-7E8F9A0B1C2D","minIndexPath":{"indexes":[0,0]},)"
                   R"("maxIndexPath":{"indexes":[0,0]},"columns":2,"rows":1,"updatedDate":726842600,"pin":false},)"
                   R"({"id":"BBBBBBBB-2E3F-4A5B-8C6D-7E8F9A0B1C2D","minIndexPath":{"indexes":[1,0]},)"
                   R"("maxIndexPath":{"indexes":[1,0]},"columns":2,"rows":1,"updatedDate":726842601,"pin":true}])");
        return path;
    }

    // Starts paneo with the file; `stored` is a text of the stored list once imported.
    void startPaneoImporting(const QString &file, const QString &stored = u"BBBBBBBB"_s)
    {
        paneo.emplace(PaneoProcessOptions{.arguments = {file}});
        ASSERT_TRUE(paneo->start());
        ASSERT_TRUE(paneo->waitForLog("Global shortcuts in place: ", kStartTimeoutMs));
        ASSERT_TRUE(waitUntil([&stored] { return storedLayouts().contains(stored); }, kStartTimeoutMs))
            << "the layouts were imported";
        // The import then asks whether to keep the file; Return keeps it.
        ASSERT_TRUE(waitUntil([&] { return !paneoWindows().isEmpty(); })) << "paneo asks about the file";
        ASSERT_TRUE(waitUntil([&] {
            pressKeys({XK_Return});
            return paneoWindows().isEmpty();
        })) << "the question is answered";
    }

    static QString storedLayouts()
    {
        QSettings settings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
        return settings.value(u"user-layouts"_s).toString();
    }

    std::unique_ptr<TestClient> startFocusedClient()
    {
        auto client = bed->startClient({.geometry = QRect(500, 300, 300, 200)});
        if (client)
            activate(*client);
        return client;
    }

    void activate(const TestClient &client)
    {
        bed->run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(client.window())});
    }

    // paneo's visible windows, one per line.
    QStringList paneoWindows()
    {
        return xdotool({u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(paneo->processId())})
            .split(u'\n', Qt::SkipEmptyParts);
    }

    // Toggle, then Tab to the layouts; the first cell has the keyboard. The
    // widget's geometry before the Tab, showing the grid, goes to pickerGeometry.
    void openGallery(QRect *pickerGeometry = nullptr)
    {
        const qsizetype shown = paneo->log().count("UsersLayoutViewController viewDidAppear");
        pressKeys({XK_Shift_L, XK_Super_L, XK_space});
        ASSERT_TRUE(waitUntil([&] { return paneoWindows().size() == 1; }, kStartTimeoutMs)) << "the widget shows";
        ASSERT_TRUE(waitUntil([&] { return xdotool({u"getactivewindow"_s}) == paneoWindows().value(0); }))
            << "the widget takes the focus";
        if (pickerGeometry)
            *pickerGeometry = widgetGeometry();
        pressKeys({XK_Tab});
        ASSERT_TRUE(waitUntil([&] { return paneo->log().count("UsersLayoutViewController viewDidAppear") > shown; }))
            << "Tab shows the layouts";
    }

    // The shown widget's geometry in root pixels: the widget has the keyboard,
    // the preview beside it never takes it.
    QRect widgetGeometry()
    {
        QRect geometry;
        const QString widget = xdotool({u"getactivewindow"_s});
        if (!paneoWindows().contains(widget))
            return geometry;
        const QStringList lines = xdotool({u"getwindowgeometry"_s, u"--shell"_s, widget}).split(u'\n');
        for (const QString &line : lines) {
            const int value = line.section(u'=', 1).toInt();
            if (line.startsWith(u"X="_s))
                geometry.moveLeft(value);
            else if (line.startsWith(u"Y="_s))
                geometry.moveTop(value);
            else if (line.startsWith(u"WIDTH="_s))
                geometry.setWidth(value);
            else if (line.startsWith(u"HEIGHT="_s))
                geometry.setHeight(value);
        }
        return geometry;
    }

    // Whether paneo shows exactly that area (the preview, a window shaped to
    // its frame without a compositor).
    bool showsWindow(const QRect &geometry)
    {
        const QStringList windows = paneoWindows();
        return std::any_of(windows.cbegin(), windows.cend(), [&](const QString &id) {
            return bed->shownArea(xcb_window_t(id.toUInt())) == geometry;
        });
    }

    static QString rectText(const QRect &rect)
    {
        return u"%1,%2 %3x%4"_s.arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    }
    QString frameText(const TestClient &client) { return rectText(bed->frameGeometry(client.window())); }

    QTemporaryDir folder;
    std::optional<PaneoProcess> paneo;
};

} // namespace

TEST_F(GalleryProcessTest, ReturnOnTheFirstCellAppliesThePinnedLayoutToTheClient)
{
    // Verifies the whole road of a gallery choice: Tab to layouts, the pinned layout first, Return moves the client.
    const QString file = writeLayoutsFile();
    ASSERT_FALSE(file.isEmpty());
    const auto client = startFocusedClient();
    ASSERT_TRUE(client);
    startPaneoImporting(file);
    activate(*client);

    openGallery();
    pressKeys({XK_Return});
    EXPECT_TRUE(waitUntil([&] { return bed->frameGeometry(client->window()) == kRightHalf; }))
        << "frame " << qPrintable(frameText(*client));
    EXPECT_TRUE(waitUntil([&] { return paneoWindows().isEmpty(); })) << "the widget hides after applying";
}

TEST_F(GalleryProcessTest, AShortcutRecordedInTheEditorFiresAndMovesTheFocusedClient)
{
    // Verifies the shortcut editor end to end: menu key, "Shortcut", record Control+Option+K, press it later.
    const QString file = writeLayoutsFile();
    ASSERT_FALSE(file.isEmpty());
    const auto client = startFocusedClient();
    ASSERT_TRUE(client);
    startPaneoImporting(file);
    activate(*client);

    openGallery();
    pressKeys({XK_Menu});
    ASSERT_TRUE(waitUntil([&] { return paneoWindows().size() == 2; })) << "the menu key opens the layout's menu";
    pressKeys({XK_Down});
    pressKeys({XK_Down});
    pressKeys({XK_Return});
    ASSERT_TRUE(paneo->waitForLog("Editing the shortcuts of layout BBBBBBBB"))
        << "\"Shortcut\" opens the editor of the pinned layout";
    // Its global recorder has the keyboard: record kVK_ANSI_K (40) with Control and Option.
    pressKeys({XK_Control_L, XK_Alt_L, XK_k});
    ASSERT_TRUE(waitUntil([] {
        const QString stored = storedLayouts();
        const qsizetype pinned = stored.indexOf(u"BBBBBBBB"_s);
        return pinned >= 0 && stored.indexOf(uR"("shortcut":{"carbonKeyCode":40,"carbonModifiers":6144})"_s, pinned) > pinned;
    })) << "the recorded shortcut is stored with its layout";

    // The editor is a popover of paneo's: it takes its own Escape, the next one is the widget's.
    pressKeys({XK_Escape});
    ASSERT_TRUE(waitUntil([&] { return paneoWindows().size() == 1; })) << "Escape closes the editor";
    ASSERT_TRUE(waitUntil([&] { return xdotool({u"getactivewindow"_s}) == paneoWindows().value(0); }))
        << "the widget has the keyboard again";
    pressKeys({XK_Escape});
    ASSERT_TRUE(waitUntil([&] { return paneoWindows().isEmpty(); })) << "Escape closes the widget";
    activate(*client);
    ASSERT_NE(bed->frameGeometry(client->window()), kRightHalf);
    pressKeys({XK_Control_L, XK_Alt_L, XK_k});
    EXPECT_TRUE(waitUntil([&] { return bed->frameGeometry(client->window()) == kRightHalf; }))
        << "frame " << qPrintable(frameText(*client));
}

TEST_F(GalleryProcessTest, RecordModeStoresTheSameSpanOnce)
{
    // Verifies record mode end to end: the gallery's Record button switches to
    // the grid, a drag moves the client and stores its span; hiding ends record
    // mode, so the second round presses Record again and draws the same span.
    const auto client = startFocusedClient();
    ASSERT_TRUE(client);
    paneo.emplace();
    ASSERT_TRUE(paneo->start());
    ASSERT_TRUE(paneo->waitForLog("Global shortcuts in place: ", kStartTimeoutMs));

    // The 4 x 4 grid of the one 1280 x 800 monitor; the picture of the screen
    // is 272 x 170, 14 in from the widget's left edge, below the 32-high name
    // row and a gap of 10. The gallery takes its place, Record first in its
    // bar of buttons on top.
    const auto cellCentre = [](const QRect &widget, int column, int row) {
        const QRect picture(widget.x() + 14, widget.y() + 14 + 32 + 10, 272, 170);
        return QPoint(picture.x() + (2 * column + 1) * picture.width() / 8,
                      picture.y() + (2 * row + 1) * picture.height() / 8);
    };
    const QRect span(320, 0, 640, 400); // columns 1-2, rows 0-1
    const auto spansStored = [] {
        const QJsonArray layouts = QJsonDocument::fromJson(storedLayouts().toUtf8()).array();
        return std::count_if(layouts.begin(), layouts.end(), [](const QJsonValue &layout) {
            const QJsonObject object = layout.toObject();
            return object[u"minIndexPath"_s][u"indexes"_s].toArray() == QJsonArray{1, 0}
                && object[u"maxIndexPath"_s][u"indexes"_s].toArray() == QJsonArray{2, 1}
                && object[u"columns"_s].toInt() == 4 && object[u"rows"_s].toInt() == 4;
        });
    };

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // Away from where the widget shows, so that no cell is hovered as it appears.
        bed->movePointer(1200, 750);
        activate(*client);
        QRect picker;
        openGallery(&picker);
        QRect gallery;
        ASSERT_TRUE(waitUntil([&] {
            gallery = widgetGeometry();
            return !gallery.isEmpty() && gallery.size() != picker.size();
        })) << "the widget fits the gallery";
        ASSERT_FALSE(picker.isEmpty());
        ASSERT_NE(gallery.size(), picker.size()) << "the gallery is larger than the picker";
        bed->click(gallery.x() + 14 + 24, gallery.y() + 14 + 32 + 10 + 12);
        // Record mode shows the grid, and the widget fits the picker again, on screen.
        QRect grid;
        ASSERT_TRUE(waitUntil([&] {
            grid = widgetGeometry();
            return grid.size() == picker.size();
        })) << "Record switched to the grid; widget " << qPrintable(rectText(widgetGeometry()));
        EXPECT_TRUE(QRect(0, 0, 1280, 800).contains(grid)) << qPrintable(rectText(grid));

        // Pointing at a cell previews it, then the drag previews the span.
        const QPoint first = cellCentre(grid, 1, 0);
        const QPoint last = cellCentre(grid, 2, 1);
        bed->movePointer(first.x(), first.y());
        ASSERT_TRUE(waitUntil([&] { return showsWindow(QRect(320, 0, 320, 200)); })) << "the preview outlines cell (1, 0)";
        bed->pressButton(1);
        bed->movePointer((first.x() + last.x()) / 2, (first.y() + last.y()) / 2);
        bed->movePointer(last.x(), last.y());
        ASSERT_TRUE(waitUntil([&] { return showsWindow(span); })) << "the preview follows the band";
        bed->releaseButton(1);

        ASSERT_TRUE(waitUntil([&] { return paneo->log().count("Record mode is on") == round; }))
            << "the finished selection was recorded";
        EXPECT_TRUE(waitUntil([&] { return bed->frameGeometry(client->window()) == span; }))
            << "frame " << qPrintable(frameText(*client));
        ASSERT_TRUE(waitUntil([&] { return paneoWindows().isEmpty(); })) << "the widget hides after the selection";
        ASSERT_TRUE(waitUntil([&] { return spansStored() >= 1; })) << "the span is stored";
    }
    // The store logs the duplicate before the widget hides, so the file is final once
    // the line has come through the pipe.
    EXPECT_TRUE(waitUntil([&] { return paneo->log().contains("There is already layout with the sameparameters"); }));
    EXPECT_EQ(spansStored(), 1) << qPrintable(storedLayouts());
    EXPECT_EQ(QJsonDocument::fromJson(storedLayouts().toUtf8()).array().size(), 1) << "nothing else was stored";
}

TEST_F(GalleryProcessTest, EveryImportedLayoutKeepsItsOwnGlobalShortcut)
{
    // Verifies ids the settings would fold into one key, an id that is the
    // name of Paneo's own shortcut, and a shortcut that two layouts of the
    // file carry: each press moves the client once, to its own layout.
    const QString file = folder.filePath(u"hostile.paneo"_s);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // A 4 x 2 grid; Control+Alt+1 to 4 (kVK 18 to 21) on the top row's cells,
    // and once more Control+Alt+1 on the bottom row's first cell.
    const auto element = [](const char *id, int column, int row, int keyCode) -> QByteArray {
        return "{\"id\":\""_ba + id + "\",\"minIndexPath\":{\"indexes\":[" + QByteArray::number(column) + ","
            + QByteArray::number(row) + "]},\"maxIndexPath\":{\"indexes\":[" + QByteArray::number(column) + ","
            + QByteArray::number(row) + "]},\"columns\":4,\"rows\":2,\"updatedDate\":1,\"shortcut\":{\"carbonKeyCode\":"
            + QByteArray::number(keyCode) + ",\"carbonModifiers\":6144}}";
    };
    out.write("[" + element("X/Y", 0, 0, 18) + "," + element("X//Y", 1, 0, 19) + "," + element("X/Y/", 2, 0, 20) + ","
              + element("toggleWidget", 3, 0, 21) + "," + element("AGAIN", 0, 1, 18) + "]");
    out.close();
    const auto client = startFocusedClient();
    ASSERT_TRUE(client);
    startPaneoImporting(file, u"AGAIN"_s);
    ASSERT_TRUE(paneo->waitForLog("layout 1 already uses it")) << "the second Control+Alt+1 is refused and said";

    // The widget starts following the pointer each time it shows.
    const auto widgetShows = [this] { return paneo->log().count("Srating GlobalMonitor"); };
    const qsizetype shownBefore = widgetShows();
    const uint32_t keys[] = {XK_1, XK_2, XK_3, XK_4};
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        activate(*client);
        const QRect cell(column * 320, 0, 320, 400);
        ASSERT_NE(bed->frameGeometry(client->window()), cell);
        pressKeys({XK_Control_L, XK_Alt_L, keys[column]});
        EXPECT_TRUE(waitUntil([&] { return bed->frameGeometry(client->window()) == cell; }))
            << "frame " << qPrintable(frameText(*client));
    }
    EXPECT_EQ(widgetShows(), shownBefore) << "no layout's shortcut shows the widget";
    // Paneo's own shortcut still shows it.
    pressKeys({XK_Shift_L, XK_Super_L, XK_space});
    EXPECT_TRUE(waitUntil([&] { return widgetShows() > shownBefore; }, kStartTimeoutMs)) << "the widget shows";
}

TEST_F(GalleryProcessTest, ShortcutsOfASettingsFileOfAnEarlierVersionKeepWorking)
{
    // Verifies that layouts whose shortcuts an earlier version stored under
    // their bare ids still answer their global shortcut.
    const QString id = u"6F1D8C7A-3B2E-4C59-9A1E-2D4B7C8E9F01"_s;
    {
        QSettings settings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(u"user-layouts"_s,
                          QByteArray(R"([{"id":")" + id.toLatin1() + R"(","minIndexPath":{"indexes":[1,0]},)"
                                     R"("maxIndexPath":{"indexes":[1,0]},"columns":2,"rows":1,"updatedDate":1,)"
                                     R"("shortcut":{"carbonKeyCode":40,"carbonModifiers":6144},)"
                                     R"("localShortcut":{"carbonModifiers":256,"carbonKeyCode":18},"pin":false}])"));
        settings.setValue(u"KeyboardShortcuts_"_s + id, uR"({"carbonKeyCode":40,"carbonModifiers":6144})"_s);
        settings.setValue(u"LocalKeyboardShortcuts_"_s + id, uR"({"carbonKeyCode":18,"carbonModifiers":256})"_s);
    }
    const auto client = startFocusedClient();
    ASSERT_TRUE(client);
    paneo.emplace();
    ASSERT_TRUE(paneo->start());
    ASSERT_TRUE(paneo->waitForLog("Global shortcuts in place: ", kStartTimeoutMs));
    activate(*client);
    pressKeys({XK_Control_L, XK_Alt_L, XK_k});
    EXPECT_TRUE(waitUntil([&] { return bed->frameGeometry(client->window()) == kRightHalf; }))
        << "frame " << qPrintable(frameText(*client));
}
