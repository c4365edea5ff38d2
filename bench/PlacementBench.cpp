// How fast a layout's global shortcut moves the focused window, as a user
// triggers it, and whether that cost depends on how many windows are open.
//
// Runs its own X server (two monitors) and openbox, writes four layouts with
// global shortcuts (the quarters of a 2 x 2 grid on Control+Alt+H/J/K/L) into
// the settings and starts the real `paneo`. Each round times, interleaved:
//   action  an XTest press of a layout's shortcut; paneo finds the focused
//           window, its screen and the frame, and writes it
//   floor   one raw _NET_MOVERESIZE_WINDOW to the same frame from this process
//   grabbed the same request right after a press of Control+Alt+G, a key this
//           process grabs: what any global shortcut costs the X server and the
//           window manager (the grab's focus events), without paneo
// from the press or the request until the client's frame reads back equal to
// the target (its ConfigureNotify on a connection of our own, then a read).
// The key is let go once the window has landed, as a user's finger comes off
// a key long after the window moved: the window manager's work when the grab
// ends (openbox redraws the frame) is not part of the move. Each timed key
// press starts once the window manager has handled the keys before it.
// All are measured with 2 client windows and with 200 (the others on the
// second monitor), in blocks that take turns. The line before the last gives
// the action over the grabbed floor; the last line gives action/floor (the
// larger of the two window counts) and the ratio of the action's median with
// 200 windows to that with 2. Before that, Google Benchmark times the frame
// computation alone.

#include "config/AppSettingsStream.h"
#include "SettingsFile.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"
#include "WindowManagerSync.h"
#include "XTestBed.h"
#include "layouts/Layout.h"
#include "placement/MoveAndResizeResolver.h"
#include "placement/Resizer.h"
#include "screens/Screens.h"

#include <x11/XConnection.h>
#include <x11/XReply.h>
#include <x11/XWindowControl.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <X11/keysym.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <poll.h>
#include <utility>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo;

namespace {

constexpr int rounds = 60;
constexpr int timeoutMs = 2000;
constexpr size_t manyWindows = 200;
// Carbon codes as the settings store them: Control + Option, and the keys H, J, K, L.
constexpr qint64 controlOption = 4096 + 2048;
constexpr qint64 carbonKeys[] = {4, 38, 40, 37};
constexpr uint32_t keysyms[] = {XK_h, XK_j, XK_k, XK_l};
// Grabbed by the benchmark itself, with the same modifiers.
constexpr uint32_t ownKeysym = XK_g;

struct Bench {
    AppSettingsStream *settings = nullptr;
    ScreenInfo screen;
    std::vector<Layout> layouts;
};
Bench bench;

Layout quarter(const char *id, qint64 column, qint64 row, qint64 keyCode)
{
    Layout layout;
    layout.id = QString::fromLatin1(id);
    layout.minIndexPath = layout.maxIndexPath = {column, row};
    layout.columns = layout.rows = 2;
    layout.updatedDate = Layout::now();
    layout.shortcut = Layout::GlobalShortcut(keyCode, controlOption);
    return layout;
}

void BM_FrameComputation(benchmark::State &state)
{
    size_t i = 0;
    for (auto _ : state) {
        const Layout &layout = bench.layouts[i++ % bench.layouts.size()];
        benchmark::DoNotOptimize(MoveAndResizeResolver(*bench.settings, bench.screen, layout).resolve());
    }
}
BENCHMARK(BM_FrameComputation);

// Watches one client's ConfigureNotify on the bed's own connection.
class FrameWatch
{
public:
    FrameWatch(test::XTestBed &bed, xcb_window_t window)
        : m_bed(bed)
        , m_window(window)
    {
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(bed.connection(), window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(bed.connection());
    }

    // Drops what came in before a move starts.
    void drain()
    {
        while (x11::XReply<xcb_generic_event_t>{xcb_poll_for_event(m_bed.connection())}) {
        }
    }

    // Blocks until the frame equals the target; false on time-out.
    bool waitFor(const QRect &target)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            if (const x11::XReply<xcb_generic_event_t> event{xcb_poll_for_event(m_bed.connection())}) {
                const bool configure = (event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY;
                if (configure && m_bed.frameGeometry(m_window) == target)
                    return true;
                continue;
            }
            pollfd fd{xcb_get_file_descriptor(m_bed.connection()), POLLIN, 0};
            poll(&fd, 1, 50);
            if (m_bed.frameGeometry(m_window) == target)
                return true;
        }
        return false;
    }

private:
    test::XTestBed &m_bed;
    xcb_window_t m_window;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

void fakeKey(xcb_connection_t *c, uint8_t type, uint8_t keycode)
{
    xcb_test_fake_input(c, type, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
}

void writeSettings()
{
    QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
    settings.setValue(u"firstLaunch"_s, false);
    QList<Layout> layouts(bench.layouts.begin(), bench.layouts.end());
    settings.setValue(u"user-layouts"_s, *Layout::encodeList(layouts, nullptr));
    for (const Layout &layout : layouts)
        settings.setValue(u"KeyboardShortcuts_"_s + layout.id, QString::fromUtf8(layout.shortcut->toJsonText()));
    settings.sync();
}

struct Phase {
    std::vector<double> actionMs, floorMs, grabbedMs;
    int rounds = 0;
    int failures = 0;
};

} // namespace

int main(int argc, char **argv)
{
    test::isolateUserDirectories();
    test::XTestBed::Options options;
    options.monitors = {{u"M1"_s, QRect(0, 0, 1280, 800), true}, {u"M2"_s, QRect(1280, 0, 1024, 768), false}};
    test::XTestBed bed(options);
    if (!bed.isRunning()) {
        std::fprintf(stderr, "placement: the X test bed did not start\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_LOGGING_RULES", "paneo.*.info=false;paneo.*.debug=false");
    QApplication app(argc, argv);
    AppSettingsStream settings;

    bench.settings = &settings;
    bench.screen = *Screens::main();
    bench.layouts = {quarter("0A2D8B9E-0000-4000-8000-000000000001", 0, 0, carbonKeys[0]),
                     quarter("0A2D8B9E-0000-4000-8000-000000000002", 1, 0, carbonKeys[1]),
                     quarter("0A2D8B9E-0000-4000-8000-000000000003", 1, 1, carbonKeys[2]),
                     quarter("0A2D8B9E-0000-4000-8000-000000000004", 0, 1, carbonKeys[3])};
    writeSettings();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    std::vector<QRect> targets;
    for (const Layout &layout : bench.layouts)
        targets.push_back(pixelFrame(*MoveAndResizeResolver(settings, bench.screen, layout).resolve()));

    std::vector<std::unique_ptr<test::TestClient>> clients;
    clients.push_back(bed.startClient({.geometry = QRect(700, 100, 300, 200)}));
    clients.push_back(bed.startClient({.geometry = QRect(100, 100, 400, 300)}));
    if (!clients[0] || !clients[1]) {
        std::fprintf(stderr, "placement: the test clients did not start\n");
        return 1;
    }
    const xcb_window_t window = clients.back()->window();

    QProcess paneo;
    paneo.setProgram(QStringLiteral(PANEO_EXECUTABLE));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"QT_LOGGING_RULES"_s);
    paneo.setProcessEnvironment(environment);
    paneo.setStandardOutputFile(QProcess::nullDevice());
    QByteArray log;
    QObject::connect(&paneo, &QProcess::readyReadStandardError, [&] { log += paneo.readAllStandardError(); });
    paneo.start();
    const auto stopPaneo = qScopeGuard([&] {
        paneo.terminate();
        paneo.waitForFinished(3000);
    });
    // The main window's controller registers every shortcut as it starts and
    // ends its start with the deprecation state.
    if (!test::waitUntil([&] { return log.contains("App is deprecated: "); }, 15000) || log.contains("taken by")) {
        std::fprintf(stderr, "placement: paneo did not start with its shortcuts:\n%s", log.constData());
        return 1;
    }

    xcb_connection_t *c = bed.connection();
    const uint8_t control = bed.keycodeForKeysym(XK_Control_L);
    const uint8_t alt = bed.keycodeForKeysym(XK_Alt_L);
    std::vector<uint8_t> keys;
    for (const uint32_t keysym : keysyms)
        keys.push_back(bed.keycodeForKeysym(keysym));

    // The frame's extents, for the raw request's client size.
    const x11::PendingReply<xcb_get_geometry_reply> clientGeometry{c, xcb_get_geometry(c, window)};
    const x11::PendingReply<xcb_intern_atom_reply> atom{
        c, xcb_intern_atom(c, false, 22, "_NET_MOVERESIZE_WINDOW")};
    if (!clientGeometry || !atom) {
        std::fprintf(stderr, "placement: the test client's geometry is unreadable\n");
        return 1;
    }
    const QSize chrome = bed.frameGeometry(window).size() - QSize(clientGeometry->width, clientGeometry->height);
    const xcb_atom_t moveResize = atom->atom;
    FrameWatch watch(bed, window);

    size_t next = 0;
    const auto time = [&](Phase &phase, const std::function<void(size_t)> &move, std::vector<double> &into) {
        const size_t index = next++ % targets.size();
        watch.drain();
        QElapsedTimer timer;
        timer.start();
        move(index);
        if (watch.waitFor(targets[index])) {
            into.push_back(double(timer.nsecsElapsed()) / 1e6);
        } else {
            ++phase.failures;
            const QRect at = bed.frameGeometry(window);
            std::fprintf(stderr, "placement: %s %zu timed out at %d,%d %dx%d, target %d,%d %dx%d\n",
                         &into == &phase.actionMs ? "action" : &into == &phase.floorMs ? "floor" : "grabbed floor",
                         into.size(), at.x(), at.y(), at.width(), at.height(), targets[index].x(),
                         targets[index].y(), targets[index].width(), targets[index].height());
        }
    };
    // The key that is down until the move has been seen.
    uint8_t held = 0;
    const auto pressShortcut = [&](size_t i) {
        held = keys[i];
        fakeKey(c, XCB_KEY_PRESS, held);
        xcb_flush(c);
    };
    // A bare unchecked request on the bed's connection.
    const auto moveByRequest = [&](size_t i) {
        namespace Flag = x11::MoveResizeWindowFlag;
        const QRect &t = targets[i];
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = moveResize;
        event.data.data32[0] =
            Flag::gravityNorthWest | Flag::position | Flag::size | Flag::source(x11::sourcePager);
        event.data.data32[1] = uint32_t(t.x());
        event.data.data32[2] = uint32_t(t.y());
        event.data.data32[3] = uint32_t(t.width() - chrome.width());
        event.data.data32[4] = uint32_t(t.height() - chrome.height());
        xcb_send_event(c, false, bed.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(c);
    };
    const uint8_t ownKey = bed.keycodeForKeysym(ownKeysym);
    const x11::XReply<xcb_generic_error_t> grabError{xcb_request_check(
        c, xcb_grab_key_checked(c, true, bed.root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, ownKey,
                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC))};
    if (grabError) {
        std::fprintf(stderr, "placement: Control+Alt+G is taken\n");
        return 1;
    }
    const auto pressOwnKeyThenRequest = [&](size_t i) {
        held = ownKey;
        fakeKey(c, XCB_KEY_PRESS, held);
        moveByRequest(i);
    };
    test::WindowManagerSync windowManager(x11::XConnection::instance());
    const auto settle = [&] {
        bed.sync();
        if (!windowManager.sync())
            std::fprintf(stderr, "placement: the window manager did not answer\n");
    };
    // With Control and Alt held, as a user holds them before the last key.
    const auto withModifiers = [&](const std::function<void()> &step) {
        fakeKey(c, XCB_KEY_PRESS, control);
        fakeKey(c, XCB_KEY_PRESS, alt);
        settle();
        step();
        if (held != 0)
            fakeKey(c, XCB_KEY_RELEASE, std::exchange(held, 0));
        fakeKey(c, XCB_KEY_RELEASE, alt);
        fakeKey(c, XCB_KEY_RELEASE, control);
        settle();
    };
    // Runs rounds of the three moves into a phase. Rounds go action, floor,
    // grabbed and then grabbed, floor, action: half of the presses come after
    // the last action's pause, as a user's come to an idle paneo, and half
    // right after another client moved the window.
    const auto measure = [&](Phase &phase, int count) {
        bed.run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(window)});
        static constexpr int orders[2][3] = {{0, 1, 2}, {2, 1, 0}};
        for (int round = 0; round < count; ++round) {
            for (const int step : orders[phase.rounds++ % 2]) {
                switch (step) {
                case 0:
                    withModifiers([&] { time(phase, pressShortcut, phase.actionMs); });
                    // Let paneo's second size write, its activation and its toast run before the next move.
                    test::spinEventLoop(Resizer::activationDelayMs + 50);
                    break;
                case 1:
                    time(phase, moveByRequest, phase.floorMs);
                    break;
                default:
                    withModifiers([&] { time(phase, pressOwnKeyThenRequest, phase.grabbedMs); });
                    break;
                }
            }
        }
    };
    // Opens or closes client windows until `count` are open; the moved one stays.
    // The others sit on the second monitor, where the moves never uncover them:
    // the count of windows is measured, not the redrawing of the ones uncovered.
    const auto openWindows = [&](size_t count) {
        if (clients.size() > count) {
            std::vector<xcb_window_t> closed;
            for (size_t i = count; i < clients.size(); ++i)
                closed.push_back(clients[i]->window());
            clients.resize(count);
            const auto gone = [&] {
                std::erase_if(closed, [&](xcb_window_t w) { return bed.frameGeometry(w).isNull(); });
                return closed.empty();
            };
            if (!test::waitUntil(gone) || !windowManager.sync()) {
                std::fprintf(stderr, "placement: the closed clients' windows did not go\n");
                return false;
            }
        }
        while (clients.size() < count) {
            const int i = int(clients.size());
            auto client = bed.startClient({.geometry = QRect(1300 + (i % 20) * 40, 20 + (i / 20) * 60, 200, 120)});
            if (!client) {
                std::fprintf(stderr, "placement: client %d did not start\n", i);
                return false;
            }
            clients.push_back(std::move(client));
        }
        return true;
    };

    // The two counts take turns in blocks: a machine that runs slower late in
    // the run than early weighs on both alike.
    Phase few, many;
    constexpr size_t counts[] = {2, manyWindows, manyWindows, 2, 2, manyWindows, manyWindows, 2};
    for (const size_t count : counts) {
        if (!openWindows(count))
            return 1;
        measure(count == 2 ? few : many, rounds / 4);
    }

    const auto report = [](const char *name, const Phase &phase) {
        std::printf("%s: %zu actions, %zu floors, %zu grabbed floors, %d timed out; median action %.3f ms, "
                    "floor %.3f ms, grabbed floor %.3f ms\n",
                    name, phase.actionMs.size(), phase.floorMs.size(), phase.grabbedMs.size(), phase.failures,
                    median(phase.actionMs), median(phase.floorMs), median(phase.grabbedMs));
    };
    if (qEnvironmentVariableIsSet("PANEO_BENCH_LOG"))
        std::fprintf(stderr, "%s", log.constData());
    report("2 windows", few);
    report("200 windows", many);
    std::printf("over the grabbed floor: action/grabbed=%.2f (2 windows) %.2f (200 windows); "
                "grabbed floor windows200/windows2=%.2f\n",
                median(few.actionMs) / median(few.grabbedMs), median(many.actionMs) / median(many.grabbedMs),
                median(many.grabbedMs) / median(few.grabbedMs));
    const double ratioFew = median(few.actionMs) / median(few.floorMs);
    const double ratioMany = median(many.actionMs) / median(many.floorMs);
    std::printf("placement: action/floor=%.2f windows200/windows2=%.2f\n", std::max(ratioFew, ratioMany),
                median(many.actionMs) / median(few.actionMs));
    return few.failures + many.failures == 0 ? 0 : 1;
}
