#pragma once

#include "TestClientOptions.h"

#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <iosfwd>
#include <memory>
#include <optional>
#include <xcb/xproto.h>

typedef struct xcb_connection_t xcb_connection_t;
class QTemporaryDir;

namespace paneo::test {

struct TestMonitor {
    QString name;
    QRect geometry;
    bool primary = false;
};

// A client window made by the paneo-test-client program.
class TestClient
{
public:
    ~TestClient();
    xcb_window_t window() const { return m_window; }
    qint64 pid() const;
    bool isRunning() const;
    void kill();

private:
    friend class XTestBed;
    std::unique_ptr<QProcess> m_process;
    xcb_window_t m_window = XCB_WINDOW_NONE;
};

// The window managers the bed can run. openbox is the default; the others are there
// to show that placement holds on any EWMH window manager.
enum class WindowManager {
    Openbox,
    IceWM,          // with its task bar, whose strut comes with no window type
    Xfwm4,          // compositor off
    Xfwm4Composited // compositor on
};
// "openbox", "icewm", "xfwm4", "xfwm4_composited": fit for a test's name.
QString windowManagerName(WindowManager manager);
// How gtest prints a test's window manager.
void PrintTo(WindowManager manager, std::ostream *out);

// A private X server with RandR monitors and, unless told otherwise, a window manager.
// Sets DISPLAY for this process (and so for every connection made later) and
// puts it back when destroyed.
class XTestBed
{
public:
    struct Options {
        QList<TestMonitor> monitors = {{QStringLiteral("M1"), QRect(0, 0, 1280, 800), true}};
        bool windowManager = true;
        // icewm and xfwm4 take the whole root for one monitor (Xvfb's Xinerama has one
        // head), so under them the root is exactly the monitors' bounds and leaves no
        // room for monitors added at run time.
        WindowManager manager = WindowManager::Openbox;
    };

    XTestBed();
    explicit XTestBed(Options options);
    ~XTestBed();

    bool isRunning() const { return m_connection != nullptr; }
    QString display() const { return m_display; }
    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    bool startWindowManager();
    void stopWindowManager();
    bool hasWindowManager() const;

    // Monitors at run time, through xrandr --setmonitor / --delmonitor.
    bool addMonitor(const TestMonitor &monitor);
    bool removeMonitor(const QString &name);

    // Runs a command on this display; returns its exit code (-1 when it did not start).
    int run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr);

    // Starts paneo-test-client with a window made as the options say, waits for
    // the window and, when the window manager runs and the window is one it
    // manages, until the window manager manages it. Null on failure.
    std::unique_ptr<TestClient> startClient(const TestClientOptions &options = {});
    bool waitForManaged(xcb_window_t window, int timeoutMs = 5000);

    // The window manager's frame of a managed client (outer geometry, root
    // coordinates): the client's position and size grown by _NET_FRAME_EXTENTS.
    // Null once the window is gone.
    QRect frameGeometry(xcb_window_t window);
    // The same frame found as xwininfo finds it: the root's child that holds the
    // client, border included. Null once the window is gone.
    QRect outerFrame(xcb_window_t window);
    // What of a window can show, in root coordinates: the extents of its
    // bounding shape (the whole window when it is not shaped). A window shaped
    // to a frame inside it shows that frame. Null once the window is gone.
    QRect shownArea(xcb_window_t window);

    // An atom interned on the bed's connection.
    xcb_atom_t atom(const char *name);

    // Sends the window WM_DELETE_WINDOW (ICCCM 4.2.8.1) as a window manager does
    // when the user presses its close button; for tests that run without one.
    bool closeWindowLikeTheWindowManager(xcb_window_t window);

    // Real input through XTest.
    void movePointer(int x, int y);
    void pressButton(int button);
    void releaseButton(int button);
    void click(int x, int y, int button = 1);
    void pressKey(uint8_t keycode);
    void releaseKey(uint8_t keycode);
    uint8_t keycodeForKeysym(uint32_t keysym);
    void sync();

private:
    bool startServer(const QSize &size);
    QStringList windowManagerCommand();
    bool isWindowManagerReady() const;
    bool setMonitors(const QList<TestMonitor> &monitors);
    std::optional<QRect> workArea() const;
    QProcessEnvironment environment() const;

    Options m_options;
    QString m_display;
    QByteArray m_previousDisplay;
    bool m_hadDisplay = false;
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_windowManager;
    std::unique_ptr<QTemporaryDir> m_windowManagerConfig;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

} // namespace paneo::test
