// What the pointer costs the running application. Starts the real `paneo` on
// a private X server with openbox (drag-to-restore on, as by default) and one
// client window, then moves the pointer through XTest at 60 Hz:
//   idle  for 3 s with no button down, over the client and the desktop:
//         paneo's wake-ups (context switches of all its threads)
//   drag  for 3 s holding the left button on the client's title bar, so that
//         openbox moves the window: paneo's CPU time over the wall time
// A quiet spell of 3 s without input comes first as the baseline. The last
// line gives the wake-ups during the idle motion and the drag's CPU share.

#include "SettingsFile.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"
#include "XTestBed.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <chrono>
#include <cstdio>
#include <thread>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo;

namespace {

constexpr int spellMs = 3000;
constexpr auto frame = std::chrono::microseconds(16667);

struct Usage {
    qint64 switches = 0; // voluntary and involuntary, all threads
    qint64 cpuNs = 0;    // time on a CPU, all threads
};

Usage usageOf(qint64 pid)
{
    Usage usage;
    const QDir tasks(u"/proc/%1/task"_s.arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task + u"/status"_s));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                    usage.switches += line.split(':').value(1).trimmed().toLongLong();
            }
        }
        QFile schedstat(tasks.filePath(task + u"/schedstat"_s));
        if (schedstat.open(QIODevice::ReadOnly))
            usage.cpuNs += schedstat.readAll().split(' ').value(0).toLongLong();
    }
    return usage;
}

// Moves the pointer along a path at 60 Hz for the spell, from this thread alone.
void moveFor(xcb_connection_t *c, const std::function<QPoint(int step)> &path)
{
    const auto start = std::chrono::steady_clock::now();
    for (int step = 0; std::chrono::steady_clock::now() - start < std::chrono::milliseconds(spellMs); ++step) {
        const QPoint p = path(step);
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, false, XCB_CURRENT_TIME, XCB_WINDOW_NONE, int16_t(p.x()),
                            int16_t(p.y()), 0);
        xcb_flush(c);
        std::this_thread::sleep_until(start + frame * (step + 1));
    }
}

} // namespace

int main(int argc, char **argv)
{
    test::isolateUserDirectories();
    test::XTestBed bed;
    if (!bed.isRunning()) {
        std::fprintf(stderr, "pointer: the X test bed did not start\n");
        return 1;
    }
    QCoreApplication app(argc, argv);
    QSettings(platform::settingsFilePath(), QSettings::IniFormat).setValue(u"firstLaunch"_s, false);

    const auto client = bed.startClient({.geometry = QRect(200, 200, 400, 300)});
    if (!client) {
        std::fprintf(stderr, "pointer: the test client did not start\n");
        return 1;
    }
    QProcess paneo;
    paneo.setProgram(QStringLiteral(PANEO_EXECUTABLE));
    paneo.setStandardOutputFile(QProcess::nullDevice());
    QByteArray log;
    QObject::connect(&paneo, &QProcess::readyReadStandardError, [&] { log += paneo.readAllStandardError(); });
    paneo.start();
    const auto stopPaneo = qScopeGuard([&] {
        paneo.terminate();
        paneo.waitForFinished(3000);
    });
    if (!test::waitUntil([&] { return log.contains("App is deprecated: "); }, 15000)) {
        std::fprintf(stderr, "pointer: paneo did not start:\n%s", log.constData());
        return 1;
    }
    test::spinEventLoop(1000); // whatever the start left to do
    const qint64 pid = paneo.processId();
    xcb_connection_t *c = bed.connection();

    // The pointer is brought to where the motion starts by the device that
    // moves it afterwards, so the motion itself switches no device.
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, false, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 100, 250, 0);
    xcb_flush(c);
    test::spinEventLoop(200);

    const Usage quiet0 = usageOf(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(spellMs));
    const Usage quiet1 = usageOf(pid);

    // Back and forth across the client and the desktop beside it.
    moveFor(c, [](int step) { return QPoint(100 + (step * 7) % 800, 250 + (step % 40)); });
    const Usage idle1 = usageOf(pid);

    // The title bar: inside the frame, above the client.
    const QRect outer = bed.frameGeometry(client->window());
    const QPoint grab(outer.x() + 60, outer.y() + 8);
    bed.movePointer(grab.x(), grab.y());
    test::spinEventLoop(100);
    const Usage drag0 = usageOf(pid);
    const auto dragStart = std::chrono::steady_clock::now();
    bed.pressButton(1);
    moveFor(c, [&](int step) { return grab + QPoint((step * 3) % 300, (step * 2) % 200); });
    bed.releaseButton(1);
    const double wallNs = double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now() - dragStart)
                                     .count());
    const Usage drag1 = usageOf(pid);
    const bool moved = bed.frameGeometry(client->window()).topLeft() != outer.topLeft();

    std::printf("quiet 3 s: %lld wake-ups; pointer moving 3 s: %lld wake-ups; drag 3 s: %lld wake-ups, %.2f ms CPU%s\n",
                quiet1.switches - quiet0.switches, idle1.switches - quiet1.switches, drag1.switches - drag0.switches,
                double(drag1.cpuNs - drag0.cpuNs) / 1e6, moved ? "" : " (the window did not move)");
    std::printf("pointer: idle-motion-wakeups=%lld drag-cpu-percent=%.2f\n", idle1.switches - quiet1.switches,
                100.0 * double(drag1.cpuNs - drag0.cpuNs) / wallNs);
    return moved ? 0 : 1;
}
