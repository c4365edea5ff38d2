#include "XTestBed.h"

#include "StartUpTimeout.h"
#include "WaitUntil.h"

#include <x11/XProperty.h>
#include <x11/XReply.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <ostream>
#include <sys/prctl.h>
#include <xcb/xcb.h>
#include <xcb/shape.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

using namespace Qt::Literals::StringLiterals;

namespace paneo::test {

namespace {

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    const x11::PendingReply<xcb_intern_atom_reply> reply{c, xcb_intern_atom(c, false, strlen(name), name)};
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Reads one window-valued property (e.g. _NET_SUPPORTING_WM_CHECK).
xcb_window_t windowProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property)
{
    return x11::PropertyReply(c, x11::requestProperty(c, window, property, XCB_ATOM_WINDOW, 1))
        .cardinal()
        .value_or(XCB_WINDOW_NONE);
}

// Physical size at 96 dpi, so diagonals come out plausible.
int millimetres(int pixels)
{
    return pixels * 254 / 960;
}

QString monitorSpec(const TestMonitor &m)
{
    return u"%1/%2x%3/%4+%5+%6"_s.arg(m.geometry.width())
        .arg(millimetres(m.geometry.width()))
        .arg(m.geometry.height())
        .arg(millimetres(m.geometry.height()))
        .arg(m.geometry.x())
        .arg(m.geometry.y());
}

// The server, the window manager and the clients end with the test process,
// also when a failing test aborts it before any destructor runs.
void endWithTestProcess(QProcess &process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// icewm as a new user meets it, with its task bar, minus the task bar's
// monitors that poll the system twice a second.
constexpr char icewmPreferences[] = "TaskBarShowCPUStatus=0\n"
                                    "TaskBarShowNetStatus=0\n"
                                    "TaskBarShowMEMStatus=0\n"
                                    "TaskBarShowMailboxStatus=0\n";

} // namespace

QString windowManagerName(WindowManager manager)
{
    switch (manager) {
    case WindowManager::Openbox: return u"openbox"_s;
    case WindowManager::IceWM: return u"icewm"_s;
    case WindowManager::Xfwm4: return u"xfwm4"_s;
    case WindowManager::Xfwm4Composited: return u"xfwm4_composited"_s;
    }
    return u"openbox"_s;
}

void PrintTo(WindowManager manager, std::ostream *out)
{
    *out << windowManagerName(manager).toStdString();
}

TestClient::~TestClient()
{
    kill();
}

qint64 TestClient::pid() const
{
    return m_process ? m_process->processId() : 0;
}

bool TestClient::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

void TestClient::kill()
{
    if (!isRunning())
        return;
    m_process->kill();
    m_process->waitForFinished(2000);
}

XTestBed::XTestBed()
    : XTestBed(Options{})
{
}

XTestBed::XTestBed(Options options)
    : m_options(std::move(options))
{
    m_hadDisplay = qEnvironmentVariableIsSet("DISPLAY");
    m_previousDisplay = qgetenv("DISPLAY");

    QRect bounds;
    for (const TestMonitor &monitor : std::as_const(m_options.monitors))
        bounds = bounds.united(monitor.geometry);
    // Room to add monitors at run time to the right of and below the first ones.
    const QSize room = m_options.manager == WindowManager::Openbox ? QSize(1280, 240) : QSize(0, 0);
    const QSize size(qMax(bounds.right() + 1, 640) + room.width(), qMax(bounds.bottom() + 1, 480) + room.height());
    if (!startServer(size))
        return;
    if (!m_options.monitors.isEmpty() && !setMonitors(m_options.monitors)) {
        qWarning("XTestBed: could not set the monitors");
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    if (m_options.windowManager && !startWindowManager()) {
        qWarning("XTestBed: %s did not start", qPrintable(windowManagerName(m_options.manager)));
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
}

XTestBed::~XTestBed()
{
    stopWindowManager();
    if (m_connection)
        xcb_disconnect(m_connection);
    if (m_server) {
        m_server->terminate();
        if (!m_server->waitForFinished(3000))
            m_server->kill();
        m_server->waitForFinished(1000);
    }
    if (m_hadDisplay)
        qputenv("DISPLAY", m_previousDisplay);
    else
        qunsetenv("DISPLAY");
}

bool XTestBed::startServer(const QSize &size)
{
    m_server = std::make_unique<QProcess>();
    endWithTestProcess(*m_server);
    m_server->setProgram(u"Xvfb"_s);
    // -displayfd 1: the server picks a free display and writes its number to stdout.
    m_server->setArguments({u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s,
                            u"%1x%2x24"_s.arg(size.width()).arg(size.height()), u"-noreset"_s,
                            u"-nolisten"_s, u"tcp"_s, u"+extension"_s, u"RANDR"_s});
    m_server->setProcessChannelMode(QProcess::SeparateChannels);
    m_server->setStandardErrorFile(QProcess::nullDevice());
    m_server->start();
    if (!m_server->waitForStarted(startUpTimeoutMs)) {
        qWarning("XTestBed: Xvfb is not installed or did not start");
        return false;
    }
    QByteArray number;
    const bool announced = waitUntil(
        [&] {
            m_server->waitForReadyRead(50);
            number += m_server->readAllStandardOutput();
            return number.contains('\n') || m_server->state() != QProcess::Running;
        },
        startUpTimeoutMs);
    if (!announced || !number.contains('\n')) {
        qWarning("XTestBed: Xvfb did not announce its display");
        return false;
    }
    m_display = u":"_s + QString::fromLatin1(number.trimmed());
    qputenv("DISPLAY", m_display.toLatin1());

    m_connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return false;
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    return true;
}

bool XTestBed::setMonitors(const QList<TestMonitor> &monitors)
{
    // The monitor that carries the server's one output replaces the automatic
    // monitor of that output; the others are virtual monitors of no output.
    qsizetype carrier = 0;
    for (qsizetype i = 0; i < monitors.size(); ++i) {
        if (monitors[i].primary)
            carrier = i;
    }
    for (qsizetype i = 0; i < monitors.size(); ++i) {
        const TestMonitor &m = monitors[i];
        const QString name = (m.primary ? u"*"_s : QString()) + m.name;
        const QString outputs = i == carrier ? u"screen"_s : u"none"_s;
        if (run(u"xrandr"_s, {u"--setmonitor"_s, name, monitorSpec(m), outputs}) != 0)
            return false;
    }
    return true;
}

bool XTestBed::addMonitor(const TestMonitor &monitor)
{
    const QString name = (monitor.primary ? u"*"_s : QString()) + monitor.name;
    return run(u"xrandr"_s, {u"--setmonitor"_s, name, monitorSpec(monitor), u"none"_s}) == 0;
}

bool XTestBed::removeMonitor(const QString &name)
{
    return run(u"xrandr"_s, {u"--delmonitor"_s, name}) == 0;
}

QProcessEnvironment XTestBed::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, m_display);
    return env;
}

int XTestBed::run(const QString &program, const QStringList &arguments, QByteArray *output)
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return -1;
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished(1000);
        return -1;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool XTestBed::hasWindowManager() const
{
    if (!m_connection)
        return false;
    const xcb_atom_t check = internAtom(m_connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t window = windowProperty(m_connection, m_root, check);
    return window != XCB_WINDOW_NONE && windowProperty(m_connection, window, check) == window;
}

bool XTestBed::startWindowManager()
{
    if (!m_connection)
        return false;
    if (m_windowManager && m_windowManager->state() == QProcess::Running)
        return true;
    QStringList command = windowManagerCommand();
    if (command.isEmpty())
        return false;
    m_windowManager = std::make_unique<QProcess>();
    endWithTestProcess(*m_windowManager);
    QProcessEnvironment env = environment();
    if (m_options.manager == WindowManager::IceWM)
        env.insert(u"ICEWM_PRIVCFG"_s, m_windowManagerConfig->path());
    m_windowManager->setProcessEnvironment(env);
    m_windowManager->setStandardOutputFile(QProcess::nullDevice());
    m_windowManager->setStandardErrorFile(QProcess::nullDevice());
    m_windowManager->start(command.takeFirst(), command);
    if (!m_windowManager->waitForStarted(startUpTimeoutMs))
        return false;
    return waitUntil([this] { return isWindowManagerReady(); }, startUpTimeoutMs);
}

QStringList XTestBed::windowManagerCommand()
{
    switch (m_options.manager) {
    case WindowManager::Openbox:
        return {u"openbox"_s, u"--config-file"_s, QStringLiteral(PANEO_OPENBOX_RC)};
    case WindowManager::IceWM: {
        // Its own preferences folder, so no settings or start-up script of the user's apply.
        m_windowManagerConfig = std::make_unique<QTemporaryDir>();
        QFile preferences(m_windowManagerConfig->filePath(u"preferences"_s));
        if (!m_windowManagerConfig->isValid() || !preferences.open(QIODevice::WriteOnly)
            || preferences.write(icewmPreferences) < 0)
            return {};
        return {u"icewm"_s};
    }
    // Without an xfconf daemon on the test process's bus, xfwm4 keeps its defaults.
    case WindowManager::Xfwm4:
        return {u"xfwm4"_s, u"--compositor=off"_s, u"--sm-client-disable"_s};
    case WindowManager::Xfwm4Composited:
        return {u"xfwm4"_s, u"--compositor=on"_s, u"--sm-client-disable"_s};
    }
    return {};
}

// A window manager names itself early in its start-up, and a window mapped before
// it finished would never be managed: its work area comes last. icewm publishes
// one before its task bar is up, then one without the task bar's room.
bool XTestBed::isWindowManagerReady() const
{
    if (!hasWindowManager())
        return false;
    const std::optional<QRect> area = workArea();
    if (!area)
        return false;
    if (m_options.manager != WindowManager::IceWM)
        return true;
    const x11::PendingReply<xcb_get_geometry_reply> root{m_connection, xcb_get_geometry(m_connection, m_root)};
    return root && area->height() < root->height;
}

std::optional<QRect> XTestBed::workArea() const
{
    const xcb_atom_t workArea = internAtom(m_connection, "_NET_WORKAREA");
    const x11::PropertyReply area(m_connection,
                                  x11::requestProperty(m_connection, m_root, workArea, XCB_ATOM_CARDINAL, 4));
    const std::vector<uint32_t> values = area.cardinals();
    if (values.size() != 4)
        return std::nullopt;
    return QRect(int(values[0]), int(values[1]), int(values[2]), int(values[3]));
}

void XTestBed::stopWindowManager()
{
    if (!m_windowManager)
        return;
    m_windowManager->terminate();
    if (!m_windowManager->waitForFinished(3000))
        m_windowManager->kill();
    m_windowManager->waitForFinished(1000);
    m_windowManager.reset();
    if (m_connection) {
        // openbox leaves its check property behind when killed; clear it so
        // "no window manager" is what clients see.
        xcb_delete_property(m_connection, m_root, internAtom(m_connection, "_NET_SUPPORTING_WM_CHECK"));
        xcb_delete_property(m_connection, m_root, internAtom(m_connection, "_NET_WORKAREA"));
        xcb_flush(m_connection);
    }
}

std::unique_ptr<TestClient> XTestBed::startClient(const TestClientOptions &options)
{
    auto client = std::unique_ptr<TestClient>(new TestClient);
    client->m_process = std::make_unique<QProcess>();
    QProcess &process = *client->m_process;
    endWithTestProcess(process);
    process.setProcessEnvironment(environment());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral(PANEO_TEST_CLIENT), options.arguments());
    if (!process.waitForStarted(5000))
        return nullptr;
    QByteArray line;
    const bool announced = waitUntil(
        [&] {
            process.waitForReadyRead(20);
            line += process.readAllStandardOutput();
            return line.contains('\n') || process.state() != QProcess::Running;
        },
        10000);
    if (!announced || !line.contains('\n'))
        return nullptr;
    client->m_window = line.left(line.indexOf('\n')).toUInt();
    if (client->m_window == XCB_WINDOW_NONE)
        return nullptr;
    if (options.isManaged() && hasWindowManager() && !waitForManaged(client->m_window))
        return nullptr;
    return client;
}

bool XTestBed::waitForManaged(xcb_window_t window, int timeoutMs)
{
    const xcb_atom_t clientList = internAtom(m_connection, "_NET_CLIENT_LIST");
    const xcb_atom_t frameExtents = internAtom(m_connection, "_NET_FRAME_EXTENTS");
    return waitUntil(
        [&] {
            const std::vector<uint32_t> clients =
                x11::PropertyReply(m_connection,
                                   x11::requestProperty(m_connection, m_root, clientList, XCB_ATOM_WINDOW, 4096))
                    .cardinals();
            if (std::find(clients.begin(), clients.end(), window) == clients.end())
                return false;
            const x11::PropertyReply extents(
                m_connection, x11::requestProperty(m_connection, window, frameExtents, XCB_ATOM_CARDINAL, 4));
            return extents.cardinals().size() == 4;
        },
        timeoutMs);
}

QRect XTestBed::frameGeometry(xcb_window_t window)
{
    // Outer geometry as xwininfo reports it: the client's root position and
    // size grown by the frame extents the window manager publishes.
    const x11::PendingReply<xcb_get_geometry_reply> geometry{m_connection, xcb_get_geometry(m_connection, window)};
    const x11::PendingReply<xcb_translate_coordinates_reply> translated{
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0)};
    const x11::PropertyReply extents(
        m_connection, x11::requestProperty(m_connection, window, internAtom(m_connection, "_NET_FRAME_EXTENTS"),
                                           XCB_ATOM_CARDINAL, 4));
    if (!geometry || !translated)
        return {};
    QRect rect(translated->dst_x, translated->dst_y, geometry->width, geometry->height);
    if (const std::vector<uint32_t> e = extents.cardinals(); e.size() == 4)
        rect.adjust(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
    return rect;
}

QRect XTestBed::shownArea(xcb_window_t window)
{
    const x11::PendingReply<xcb_translate_coordinates_reply> translated{
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0)};
    const x11::PendingReply<xcb_shape_query_extents_reply> extents{m_connection,
                                                                   xcb_shape_query_extents(m_connection, window)};
    if (!translated || !extents)
        return {};
    return QRect(translated->dst_x + extents->bounding_shape_extents_x, translated->dst_y + extents->bounding_shape_extents_y,
                 extents->bounding_shape_extents_width, extents->bounding_shape_extents_height);
}

QRect XTestBed::outerFrame(xcb_window_t window)
{
    xcb_window_t current = window;
    for (int depth = 0; depth < 16; ++depth) {
        const x11::PendingReply<xcb_query_tree_reply> tree{m_connection, xcb_query_tree(m_connection, current)};
        if (!tree)
            return {};
        if (tree->parent == m_root)
            break;
        current = tree->parent;
    }
    const x11::PendingReply<xcb_get_geometry_reply> geometry{m_connection, xcb_get_geometry(m_connection, current)};
    if (!geometry)
        return {};
    return QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                 geometry->height + 2 * geometry->border_width);
}

xcb_atom_t XTestBed::atom(const char *name)
{
    return internAtom(m_connection, name);
}

bool XTestBed::closeWindowLikeTheWindowManager(xcb_window_t window)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // The window manager sends it to the client's window itself, with no event mask.
    const x11::XReply<xcb_generic_error_t> error{xcb_request_check(
        m_connection, xcb_send_event_checked(m_connection, false, window, XCB_EVENT_MASK_NO_EVENT,
                                             reinterpret_cast<const char *>(&event)))};
    return !error;
}

void XTestBed::movePointer(int x, int y)
{
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, false, XCB_CURRENT_TIME, m_root, x, y, 0);
    sync();
}

void XTestBed::pressButton(int button)
{
    xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    sync();
}

void XTestBed::releaseButton(int button)
{
    xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    sync();
}

void XTestBed::click(int x, int y, int button)
{
    movePointer(x, y);
    pressButton(button);
    releaseButton(button);
}

void XTestBed::pressKey(uint8_t keycode)
{
    xcb_test_fake_input(m_connection, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    sync();
}

void XTestBed::releaseKey(uint8_t keycode)
{
    xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    sync();
}

uint8_t XTestBed::keycodeForKeysym(uint32_t keysym)
{
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
    // A malloc'd list ending in XCB_NO_SYMBOL.
    const x11::XReply<xcb_keycode_t> codes{xcb_key_symbols_get_keycode(symbols, keysym)};
    const uint8_t code = codes ? codes.get()[0] : 0;
    xcb_key_symbols_free(symbols);
    return code;
}

void XTestBed::sync()
{
    // A round trip: every request sent before it has been processed.
    x11::PendingReply<xcb_get_input_focus_reply>{m_connection, xcb_get_input_focus(m_connection)}.get();
}

} // namespace paneo::test
