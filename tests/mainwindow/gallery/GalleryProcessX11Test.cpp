// The layouts gallery in the real paneo executable, driven from the keyboard
// as a user would: Tab switches the widget to its layouts, Return applies the
// first one (a pinned one) to the focused client, and a global shortcut
// recorded in a layout's shortcut editor fires and moves the client. Keys are
// pressed through XTest; frames are read from the X server.

#include "PaneoProcess.h"
#include "WaitUntil.h"
#include "X11Test.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <SettingsFile.h>
#include <X11/keysym.h>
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
        // The record tip would be one more window of paneo's: it was seen before.
        QSettings settings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(u"__Tooltip__layoutRecordTips"_s, true);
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

    void startPaneoImporting(const QString &file)
    {
        paneo.emplace(PaneoProcessOptions{.arguments = {file}});
        ASSERT_TRUE(paneo->start());
        ASSERT_TRUE(paneo->waitForLog("App is deprecated: ", kStartTimeoutMs));
        ASSERT_TRUE(waitUntil([] { return storedLayouts().contains(u"BBBBBBBB"_s); }, kStartTimeoutMs))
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

    // Toggle, then Tab to the layouts; the first cell has the keyboard.
    void openGallery()
    {
        const qsizetype shown = paneo->log().count("UsersLayoutViewController viewDidAppear");
        pressKeys({XK_Shift_L, XK_Super_L, XK_space});
        ASSERT_TRUE(waitUntil([&] { return paneoWindows().size() == 1; }, kStartTimeoutMs)) << "the widget shows";
        ASSERT_TRUE(waitUntil([&] { return xdotool({u"getactivewindow"_s}) == paneoWindows().value(0); }))
            << "the widget takes the focus";
        pressKeys({XK_Tab});
        ASSERT_TRUE(waitUntil([&] { return paneo->log().count("UsersLayoutViewController viewDidAppear") > shown; }))
            << "Tab shows the layouts";
    }

    QString frameText(const TestClient &client)
    {
        const QRect frame = bed->frameGeometry(client.window());
        return u"%1,%2 %3x%4"_s.arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    }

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

    pressKeys({XK_Escape});
    ASSERT_TRUE(waitUntil([&] { return paneoWindows().isEmpty(); })) << "Escape closes the editor and the widget";
    activate(*client);
    ASSERT_NE(bed->frameGeometry(client->window()), kRightHalf);
    pressKeys({XK_Control_L, XK_Alt_L, XK_k});
    EXPECT_TRUE(waitUntil([&] { return bed->frameGeometry(client->window()) == kRightHalf; }))
        << "frame " << qPrintable(frameText(*client));
}
