// How fast a layout reaches another application's window.
//
// Moves one test client under openbox, interleaving three ways of moving it,
// and times each from the request to the frame read back equal to the target:
//   executor  ActionResolverFactory::performWindowAction (what a shortcut runs)
//   floor     one raw _NET_MOVERESIZE_WINDOW, then the matching ConfigureNotify
//   wmctrl    `wmctrl -i -r ID -e 0,x,y,w,h` as a process
// All three wait the same way: ConfigureNotify of the client on a connection of
// their own, then a read-back of the frame. The last line gives the ratios of
// the medians. Before that, Google Benchmark times the frame computation alone.

#include "AppSettingsStream.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"
#include "XTestBed.h"
#include "placement/ActionResolverFactory.h"
#include "placement/MoveAndResizeResolver.h"
#include "screens/DisplayConfiguration.h"
#include "screens/Screens.h"
#include "windows/AccessibilityElement.h"

#include <x11/XReply.h>
#include <x11/XWindowControl.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <poll.h>
#include <vector>
#include <xcb/xcb.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo;

namespace {

constexpr int rounds = 200;
constexpr int timeoutMs = 2000;

struct Bench {
    test::XTestBed *bed = nullptr;
    AppSettingsStream *settings = nullptr;
    ScreenInfo screen;
    std::vector<Layout> layouts;
};
Bench bench;

Layout cell(qint64 column, qint64 row)
{
    Layout layout;
    layout.id = Layout::newId();
    layout.minIndexPath = layout.maxIndexPath = {column, row};
    layout.columns = layout.rows = 2;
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

} // namespace

int main(int argc, char **argv)
{
    test::isolateUserDirectories();
    test::XTestBed bed;
    if (!bed.isRunning()) {
        std::fprintf(stderr, "placement: the X test bed did not start\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_LOGGING_RULES", "paneo.*.info=false;paneo.*.debug=false");
    QApplication app(argc, argv);
    AppSettingsStream settings;

    bench.bed = &bed;
    bench.settings = &settings;
    bench.screen = *Screens::main();
    bench.layouts = {cell(0, 0), cell(1, 0), cell(1, 1), cell(0, 1)};
    DisplayConfiguration configuration;
    configuration.gap = 10;
    settings.setDisplayConfiguration(
        AppSettingsStream::DisplayConfigurations{{bench.screen.displayUUID, *configuration.encoded()}});

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    constexpr int computations = 100000;
    QElapsedTimer computationTimer;
    computationTimer.start();
    for (int i = 0; i < computations; ++i) {
        const Layout &layout = bench.layouts[size_t(i) % bench.layouts.size()];
        benchmark::DoNotOptimize(MoveAndResizeResolver(settings, bench.screen, layout).resolve());
    }
    const double nsPerComputation = double(computationTimer.nsecsElapsed()) / computations;

    const auto client = bed.startClient({.geometry = QRect(100, 100, 400, 300)});
    if (!client) {
        std::fprintf(stderr, "placement: the test client did not start\n");
        return 1;
    }
    const xcb_window_t window = client->window();
    const AccessibilityElementPtr element = AccessibilityElement::windowWithNumber(window);
    ActionResolverFactory executor(settings);
    executor.sendLayoutUsage = {};
    FrameWatch watch(bed, window);

    // The frame's extents, for the raw request's client size.
    const QRect outer = bed.frameGeometry(window);
    const x11::PendingReply<xcb_get_geometry_reply> clientGeometry{bed.connection(),
                                                                   xcb_get_geometry(bed.connection(), window)};
    const x11::PendingReply<xcb_intern_atom_reply> atom{
        bed.connection(), xcb_intern_atom(bed.connection(), false, 22, "_NET_MOVERESIZE_WINDOW")};
    if (!clientGeometry || !atom) {
        std::fprintf(stderr, "placement: the test client's geometry is unreadable\n");
        return 1;
    }
    const QSize chrome = outer.size() - QSize(clientGeometry->width, clientGeometry->height);
    const xcb_atom_t moveResize = atom->atom;

    const bool haveWmctrl = !QStandardPaths::findExecutable(u"wmctrl"_s).isEmpty();
    std::vector<QRect> targets;
    for (const Layout &layout : bench.layouts)
        targets.push_back(pixelFrame(*MoveAndResizeResolver(settings, bench.screen, layout).resolve()));

    std::vector<double> executorMs, floorMs, wmctrlMs;
    int failures = 0;
    size_t next = 0;
    const auto time = [&](const std::function<void(size_t)> &move, std::vector<double> &into) {
        const size_t index = next++ % targets.size();
        watch.drain();
        QElapsedTimer timer;
        timer.start();
        move(index);
        if (watch.waitFor(targets[index]))
            into.push_back(double(timer.nsecsElapsed()) / 1e6);
        else
            ++failures;
    };

    const auto moveByExecutor = [&](size_t i) {
        executor.performWindowAction(WindowAction::moveAndResize(bench.layouts[i], bench.screen), element);
    };
    // The floor stays a bare unchecked request on the bed's connection: the
    // executor's checked x11::requestMoveResize is one of the things it measures.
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
        xcb_send_event(bed.connection(), false, bed.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(bed.connection());
    };
    const auto moveByWmctrl = [&](size_t i) {
        const QRect &t = targets[i];
        const QString moveArgument = u"0,%1,%2,%3,%4"_s.arg(t.x()).arg(t.y())
                                     .arg(t.width() - chrome.width())
                                     .arg(t.height() - chrome.height());
        QProcess::execute(u"wmctrl"_s, {u"-i"_s, u"-r"_s, QString::number(window), u"-e"_s, moveArgument});
    };

    // Each round starts with another of the three, so none always follows the same one.
    for (int round = 0; round < rounds; ++round) {
        for (int step = 0; step < 3; ++step) {
            switch ((round + step) % 3) {
            case 0:
                time(moveByExecutor, executorMs);
                // Let the second size write and the activation run before the next move.
                test::spinEventLoop(Resizer::activationDelayMs + 20);
                break;
            case 1:
                time(moveByRequest, floorMs);
                break;
            case 2:
                if (haveWmctrl)
                    time(moveByWmctrl, wmctrlMs);
                break;
            }
        }
    }

    const double executorMedian = median(executorMs);
    const double floorMedian = median(floorMs);
    const double wmctrlMedian = median(wmctrlMs);
    std::printf("frame computation: %.0f ns/call\n", nsPerComputation);
    std::printf("moves: %zu executor, %zu floor, %zu wmctrl; %d timed out\n", executorMs.size(), floorMs.size(),
                wmctrlMs.size(), failures);
    std::printf("median executor %.3f ms, floor %.3f ms, wmctrl %s\n", executorMedian, floorMedian,
                haveWmctrl ? qPrintable(QString::number(wmctrlMedian, 'f', 3) + u" ms"_s) : "not installed");
    const QString r2 = haveWmctrl && wmctrlMedian > 0 ? QString::number(executorMedian / wmctrlMedian, 'f', 2)
                                                      : u"n/a"_s;
    std::printf("placement: executor/floor=%.2f executor/wmctrl=%s\n", executorMedian / floorMedian, qPrintable(r2));
    return failures == 0 ? 0 : 1;
}
