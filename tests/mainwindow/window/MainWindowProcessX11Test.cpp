// The real paneo executable under the test bed: the toggle shortcut shows the
// main window over the focused client with that client's name and hides it
// again, the widget hides on Escape, an outside click and a desktop switch,
// and a layout imported with `paneo FILE` moves the focused client when its
// global shortcut is pressed. Keys are pressed through XTest; frames are read
// from the X server.

#include "WaitUntil.h"
#include "X11Test.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <SettingsFile.h>
#include <X11/keysym.h>
#include <cstdio>

using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kStartTimeoutMs = 10000;

class MainWindowProcessTest : public X11Test
{
protected:
    void TearDown() override
    {
        paneo.kill();
        paneo.waitForFinished(3000);
        X11Test::TearDown();
    }

    void startPaneo(const QStringList &arguments = {})
    {
        paneo.setProgram(QStringLiteral(PANEO_EXECUTABLE));
        paneo.setArguments(arguments);
        paneo.setStandardOutputFile(QProcess::nullDevice());
        QObject::connect(&paneo, &QProcess::readyReadStandardError, [this] {
            const QByteArray text = paneo.readAllStandardError();
            log += text;
            std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
        });
        paneo.start();
        ASSERT_TRUE(paneo.waitForStarted(5000));
        // The main window's controller grabs every shortcut as it starts and
        // ends its start with the deprecation state.
        ASSERT_TRUE(waitUntil([this] { return log.contains("App is deprecated: "); }, kStartTimeoutMs))
            << "paneo started its main window";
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

    QString xdotool(const QStringList &arguments)
    {
        QByteArray output;
        return bed->run(u"xdotool"_s, arguments, &output) == 0 ? QString::fromUtf8(output).trimmed() : QString();
    }

    // The shown main window, paneo's only visible window here; empty while hidden.
    QString widgetWindow()
    {
        return xdotool({u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(paneo.processId())});
    }
    QString activeWindow() { return xdotool({u"getactivewindow"_s}); }

    void pressKeys(const QList<uint32_t> &keysyms)
    {
        QList<uint8_t> codes;
        for (const uint32_t keysym : keysyms)
            codes << bed->keycodeForKeysym(keysym);
        for (const uint8_t code : std::as_const(codes))
            bed->pressKey(code);
        for (auto it = codes.crbegin(); it != codes.crend(); ++it)
            bed->releaseKey(*it);
        bed->sync();
    }

    void pressToggle() { pressKeys({XK_Shift_L, XK_Super_L, XK_space}); }

    void showWidgetOver(const TestClient &client)
    {
        pressToggle();
        ASSERT_TRUE(waitUntil([&] { return !widgetWindow().isEmpty(); }, kStartTimeoutMs)) << "the toggle shows the widget";
        ASSERT_TRUE(waitUntil([&] { return activeWindow() == widgetWindow(); })) << "the widget takes the focus";
        (void)client;
    }

    QProcess paneo;
    QByteArray log;
};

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
    const QString file = folder.filePath(u"halves.paneo"_s);
    QFile layouts(file);
    ASSERT_TRUE(layouts.open(QIODevice::WriteOnly));
    // The left half of a 2 x 1 grid on Control+Option+J (kVK_ANSI_J = 38).
    layouts.write(R"([{"id":"5A0B7C1D-2E3F-4A5B-8C6D-7E8F9A0B1C2D","minIndexPath":{"indexes":[0,0]},)"
                  R"("maxIndexPath":{"indexes":[0,0]},"columns":2,"rows":1,"updatedDate":726842600,)"
                  R"("shortcut":{"carbonKeyCode":38,"carbonModifiers":6144},"pin":false}])");
    layouts.close();

    const auto client = startFocusedClient();
    ASSERT_TRUE(client);
    startPaneo({file});
    // The import then asks whether to keep the file; Return keeps it.
    const auto stored = [] {
        QSettings settings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
        return settings.value(u"user-layouts"_s).toString().contains(u"5A0B7C1D"_s);
    };
    ASSERT_TRUE(waitUntil(stored, kStartTimeoutMs)) << "the layout was imported";
    ASSERT_TRUE(waitUntil([&] { return !widgetWindow().isEmpty(); })) << "paneo asks about the file";
    ASSERT_TRUE(waitUntil([&] {
        pressKeys({XK_Return});
        return widgetWindow().isEmpty();
    })) << "the question is answered";
    bed->run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(client->window())});

    pressKeys({XK_Control_L, XK_Alt_L, XK_j});
    const QRect leftHalf(0, 0, 640, 800);
    EXPECT_TRUE(waitUntil([&] { return bed->frameGeometry(client->window()) == leftHalf; }))
        << "frame " << qPrintable(u"%1,%2 %3x%4"_s.arg(bed->frameGeometry(client->window()).x())
                                      .arg(bed->frameGeometry(client->window()).y())
                                      .arg(bed->frameGeometry(client->window()).width())
                                      .arg(bed->frameGeometry(client->window()).height()));
    EXPECT_TRUE(widgetWindow().isEmpty()) << "a layout shortcut leaves the widget alone";
}
