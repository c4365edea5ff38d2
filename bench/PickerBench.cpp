// What drawing costs the real `paneo`. Runs its own X server with openbox
// and one focused client, and measures:
//   first   the toggle shortcut pressed through XTest until the picker's first
//           pixels reach the screen, 3 s after a start and once paneo is idle
//           (several starts, one first showing each)
//   later   the same for the showings after the first, each once paneo is idle
//   drag    paneo's CPU time over the wall time while the left button, held
//           down on a cell, moves over the cells at 60 Hz for 3 s
//   welcome paneo's CPU time over 10 s of the onboarding's welcome step, from
//           the moment its window is on screen, on a first launch
// A showing counts as painted when the middle of the picker's grid differs
// from what was there before the press; where the picker appears is learnt
// from a start of its own first. The last two lines give first/later (the
// medians), the drag's CPU share and the welcome step's.

#include "SettingsFile.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"
#include "XTestBed.h"

#include <x11/XReply.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <thread>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo;

namespace {

constexpr int starts = 5;
constexpr int laterShowings = 5;
constexpr int dragMs = 3000;
constexpr int welcomeMs = 10000;
constexpr int timeoutMs = 10000;
constexpr int afterStartMs = 3000;
constexpr auto frame = std::chrono::microseconds(16667);
// The pointer rests here, so the picker shows in the same place every time.
const QPoint restingPointer(640, 400);
// The picker's picture of the one 1280 x 800 monitor: 14 in from the widget's
// left edge, below the 32-high name row and a gap of 10; 272 x 170.
constexpr QRect pictureInWidget(14, 56, 272, 170);

struct Usage {
    qint64 switches = 0; // voluntary and involuntary
    qint64 cpuNs = 0;    // time on a CPU
    qint64 pooledSwitches = 0; // those of Qt's pooled threads

    Usage &operator+=(const Usage &other)
    {
        switches += other.switches;
        cpuNs += other.cpuNs;
        pooledSwitches += other.pooledSwitches;
        return *this;
    }
    Usage operator-(const Usage &other) const
    {
        return {switches - other.switches, cpuNs - other.cpuNs, pooledSwitches - other.pooledSwitches};
    }
};

// Each thread's use so far, by thread id.
std::map<qint64, Usage> threadsOf(qint64 pid)
{
    std::map<qint64, Usage> threads;
    const QDir tasks(u"/proc/%1/task"_s.arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        Usage usage;
        QFile comm(tasks.filePath(task + u"/comm"_s));
        const bool pooled = comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("Thread (pooled)");
        QFile status(tasks.filePath(task + u"/status"_s));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:")) {
                    const qint64 count = line.split(':').value(1).trimmed().toLongLong();
                    usage.switches += count;
                    if (pooled)
                        usage.pooledSwitches += count;
                }
            }
        }
        QFile schedstat(tasks.filePath(task + u"/schedstat"_s));
        if (schedstat.open(QIODevice::ReadOnly))
            usage.cpuNs = schedstat.readAll().split(' ').value(0).toLongLong();
        threads[task.toLongLong()] = usage;
    }
    return threads;
}

// What a process's threads use from the meter's making on. A thread that ends
// takes its counts out of /proc, and Qt's pooled threads end after 30 s
// without work, often in the middle of a measurement: so the threads are
// sampled along the way, and each counts up to its last sample.
class UsageMeter
{
public:
    explicit UsageMeter(qint64 pid)
        : m_pid(pid)
        , m_first(threadsOf(pid))
        , m_last(m_first)
    {
    }

    void sample()
    {
        for (const auto &[tid, usage] : threadsOf(m_pid)) {
            const auto last = m_last.find(tid);
            // A thread id given again to a new thread: the old thread's use is kept.
            if (last != m_last.end() && usage.cpuNs < last->second.cpuNs) {
                m_ended += last->second - m_first[tid];
                m_first[tid] = Usage();
            }
            if (!m_first.contains(tid))
                m_first[tid] = Usage();
            m_last[tid] = usage;
        }
    }

    Usage used()
    {
        sample();
        Usage total = m_ended;
        for (const auto &[tid, last] : m_last)
            total += last - m_first[tid];
        return total;
    }

private:
    qint64 m_pid;
    std::map<qint64, Usage> m_first;
    std::map<qint64, Usage> m_last;
    Usage m_ended;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// Until paneo has used less than 2 % of a CPU over a quarter of a second:
// whatever it does after a start or a showing is done.
bool waitForQuiet(qint64 pid)
{
    QElapsedTimer timer;
    timer.start();
    UsageMeter meter(pid);
    qint64 before = 0;
    while (timer.elapsed() < 3 * timeoutMs) {
        test::spinEventLoop(250);
        const qint64 after = meter.used().cpuNs;
        if (after - before < 5'000'000)
            return true;
        before = after;
    }
    return false;
}

class Paneo
{
public:
    Paneo()
    {
        m_process.setProgram(QStringLiteral(PANEO_EXECUTABLE));
        m_process.setStandardOutputFile(QProcess::nullDevice());
        QObject::connect(&m_process, &QProcess::readyReadStandardError,
                         [this] { m_log += m_process.readAllStandardError(); });
    }
    ~Paneo() { stop(); }

    bool start()
    {
        m_process.start();
        return m_process.waitForStarted(timeoutMs);
    }
    // The main window's controller ends its start with the deprecation state.
    bool waitForStart()
    {
        return test::waitUntil([&] { return m_log.contains("App is deprecated: "); }, timeoutMs);
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    qint64 pid() const { return m_process.processId(); }
    const QByteArray &log() const { return m_log; }

private:
    QProcess m_process;
    QByteArray m_log;
};

class Bench
{
public:
    explicit Bench(test::XTestBed &bed)
        : m_bed(bed)
    {
    }

    void pressToggle()
    {
        const uint32_t keysyms[] = {XK_Shift_L, XK_Super_L, XK_space};
        for (uint32_t keysym : keysyms)
            fake(XCB_KEY_PRESS, m_bed.keycodeForKeysym(keysym));
        for (auto it = std::rbegin(keysyms); it != std::rend(keysyms); ++it)
            fake(XCB_KEY_RELEASE, m_bed.keycodeForKeysym(*it));
        xcb_flush(m_bed.connection());
    }

    void pressEscape()
    {
        fake(XCB_KEY_PRESS, m_bed.keycodeForKeysym(XK_Escape));
        fake(XCB_KEY_RELEASE, m_bed.keycodeForKeysym(XK_Escape));
        m_bed.sync();
    }

    // Paneo's largest visible window: the picker while it shows.
    std::optional<QRect> pickerFrame(qint64 pid)
    {
        QByteArray ids;
        m_bed.run(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(pid)}, &ids);
        std::optional<QRect> largest;
        for (const QByteArray &id : ids.split('\n')) {
            if (id.trimmed().isEmpty())
                continue;
            QByteArray shell;
            m_bed.run(u"xdotool"_s, {u"getwindowgeometry"_s, u"--shell"_s, QString::fromLatin1(id.trimmed())}, &shell);
            QRect geometry;
            for (const QByteArray &line : shell.split('\n')) {
                const int value = line.mid(line.indexOf('=') + 1).toInt();
                if (line.startsWith("X="))
                    geometry.moveLeft(value);
                else if (line.startsWith("Y="))
                    geometry.moveTop(value);
                else if (line.startsWith("WIDTH="))
                    geometry.setWidth(value);
                else if (line.startsWith("HEIGHT="))
                    geometry.setHeight(value);
            }
            if (!largest || geometry.width() * geometry.height() > largest->width() * largest->height())
                largest = geometry;
        }
        return largest;
    }

    bool hasVisibleWindowNamed(const QString &name)
    {
        QByteArray ids;
        m_bed.run(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u'^' + name + u'$'}, &ids);
        return !ids.trimmed().isEmpty();
    }

    // The root's pixels in the rectangle.
    QByteArray pixels(const QRect &area)
    {
        const x11::XReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            m_bed.connection(),
            xcb_get_image(m_bed.connection(), XCB_IMAGE_FORMAT_Z_PIXMAP, m_bed.root(), int16_t(area.x()),
                          int16_t(area.y()), uint16_t(area.width()), uint16_t(area.height()), ~0u),
            nullptr));
        if (!image)
            return {};
        return QByteArray(reinterpret_cast<const char *>(xcb_get_image_data(image.get())),
                          xcb_get_image_data_length(image.get()));
    }

    // The toggle pressed, until the grid's middle changes on screen; none on time-out.
    std::optional<double> timeShowing(const QRect &grid)
    {
        const QByteArray before = pixels(grid);
        QElapsedTimer timer;
        timer.start();
        pressToggle();
        while (timer.elapsed() < timeoutMs) {
            if (pixels(grid) != before)
                return double(timer.nsecsElapsed()) / 1e6;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return std::nullopt;
    }

    // Moves the pointer along a path at 60 Hz for the time, from this thread alone.
    void moveFor(int ms, const std::function<QPoint(int step)> &path)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int step = 0; std::chrono::steady_clock::now() - start < std::chrono::milliseconds(ms); ++step) {
            const QPoint p = path(step);
            xcb_test_fake_input(m_bed.connection(), XCB_MOTION_NOTIFY, false, XCB_CURRENT_TIME, XCB_WINDOW_NONE,
                                int16_t(p.x()), int16_t(p.y()), 0);
            xcb_flush(m_bed.connection());
            std::this_thread::sleep_until(start + frame * (step + 1));
        }
    }

private:
    void fake(uint8_t type, uint8_t keycode)
    {
        xcb_test_fake_input(m_bed.connection(), type, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    }

    test::XTestBed &m_bed;
};

void writePastFirstLaunch()
{
    QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
    settings.setValue(u"firstLaunch"_s, false);
    // The first-use tips would be more windows over the picker.
    settings.setValue(u"__Tooltip__layoutTips"_s, true);
    settings.setValue(u"__Tooltip__layoutRecordTips"_s, true);
    settings.sync();
}

struct Showings {
    std::vector<double> firstMs, laterMs;
};

// Starts paneo anew for each first showing; the later ones follow in the same run.
bool measureShowings(test::XTestBed &bed, Bench &bench, const QRect &grid, Showings &showings)
{
    for (int run = 0; run < starts; ++run) {
        Paneo paneo;
        if (!paneo.start() || !paneo.waitForStart()) {
            std::fprintf(stderr, "picker: paneo did not start:\n%s", paneo.log().constData());
            return false;
        }
        bed.movePointer(restingPointer.x(), restingPointer.y());
        // As a user, who opens the picker a while after the start.
        test::spinEventLoop(afterStartMs);
        waitForQuiet(paneo.pid());
        for (int showing = 0; showing <= laterShowings; ++showing) {
            const std::optional<double> ms = bench.timeShowing(grid);
            if (!ms) {
                std::fprintf(stderr, "picker: the picker did not show\n");
                return false;
            }
            (showing == 0 ? showings.firstMs : showings.laterMs).push_back(*ms);
            waitForQuiet(paneo.pid());
            bench.pressToggle();
            if (!test::waitUntil([&] { return !bench.pickerFrame(paneo.pid()); }, timeoutMs)) {
                std::fprintf(stderr, "picker: the picker did not hide\n");
                return false;
            }
            waitForQuiet(paneo.pid());
        }
    }
    return true;
}

// A drag from the first cell over the others, back and forth at two rates.
std::optional<double> measureDrag(test::XTestBed &bed, Bench &bench, const QRect &grid, const QRect &picture)
{
    Paneo paneo;
    if (!paneo.start() || !paneo.waitForStart())
        return std::nullopt;
    bed.movePointer(restingPointer.x(), restingPointer.y());
    waitForQuiet(paneo.pid());
    if (!bench.timeShowing(grid))
        return std::nullopt;
    waitForQuiet(paneo.pid());

    const QPoint from = picture.topLeft() + QPoint(picture.width() / 8, picture.height() / 8);
    bed.movePointer(from.x(), from.y());
    test::spinEventLoop(100);
    UsageMeter meter(paneo.pid());
    const auto start = std::chrono::steady_clock::now();
    bed.pressButton(1);
    bench.moveFor(dragMs, [&](int step) {
        // Six times a second: the bench's own reading of /proc stays out of the way.
        if (step % 10 == 0)
            meter.sample();
        const auto swing = [step](int period) { return 0.5 - 0.5 * std::cos(2 * std::numbers::pi * step / period); };
        return from + QPoint(int((picture.width() * 7 / 8 - 4) * swing(90)), int((picture.height() * 7 / 8 - 4) * swing(130)));
    });
    const Usage used = meter.used();
    const double wallNs = double(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    // Escape gives the selection up; the button goes up on nothing.
    bench.pressEscape();
    bed.releaseButton(1);
    std::printf("drag 3 s: %lld wake-ups (%lld of pooled threads), %.2f ms CPU\n", used.switches, used.pooledSwitches,
                double(used.cpuNs) / 1e6);
    return 100.0 * double(used.cpuNs) / wallNs;
}

// A first launch: the onboarding opens on its welcome step.
std::optional<double> measureWelcome(Bench &bench)
{
    QFile::remove(platform::settingsFilePath());
    Paneo paneo;
    if (!paneo.start())
        return std::nullopt;
    if (!test::waitUntil([&] { return bench.hasVisibleWindowNamed(u"Welcome to Paneo"_s); }, timeoutMs)) {
        std::fprintf(stderr, "picker: the onboarding did not show:\n%s", paneo.log().constData());
        return std::nullopt;
    }
    UsageMeter meter(paneo.pid());
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(welcomeMs)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        meter.sample();
    }
    const Usage used = meter.used();
    const double wallNs = double(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    std::printf("welcome 10 s: %lld wake-ups (%lld of pooled threads), %.2f ms CPU\n", used.switches,
                used.pooledSwitches, double(used.cpuNs) / 1e6);
    return 100.0 * double(used.cpuNs) / wallNs;
}

} // namespace

int main(int argc, char **argv)
{
    test::isolateUserDirectories();
    test::XTestBed bed;
    if (!bed.isRunning()) {
        std::fprintf(stderr, "picker: the X test bed did not start\n");
        return 1;
    }
    QCoreApplication app(argc, argv);
    if (!test::startProcessSessionBus())
        return 1;
    Bench bench(bed);

    const std::optional<double> welcome = measureWelcome(bench);
    if (!welcome)
        return 1;

    writePastFirstLaunch();
    const auto client = bed.startClient({.geometry = QRect(440, 250, 400, 300)});
    if (!client) {
        std::fprintf(stderr, "picker: the test client did not start\n");
        return 1;
    }
    bed.run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(client->window())});

    // Where the picker shows, from a start of its own.
    std::optional<QRect> widget;
    {
        Paneo paneo;
        if (!paneo.start() || !paneo.waitForStart()) {
            std::fprintf(stderr, "picker: paneo did not start:\n%s", paneo.log().constData());
            return 1;
        }
        bed.movePointer(restingPointer.x(), restingPointer.y());
        bench.pressToggle();
        test::waitUntil([&] { return (widget = bench.pickerFrame(paneo.pid())).has_value(); }, timeoutMs);
    }
    if (!widget) {
        std::fprintf(stderr, "picker: the picker did not show\n");
        return 1;
    }
    const QRect picture = pictureInWidget.translated(widget->topLeft());
    // A band across the grid's middle.
    const QRect grid(picture.x(), picture.center().y() - 2, picture.width(), 4);

    Showings showings;
    if (!measureShowings(bed, bench, grid, showings))
        return 1;
    const std::optional<double> drag = measureDrag(bed, bench, grid, picture);
    if (!drag) {
        std::fprintf(stderr, "picker: the drag could not be measured\n");
        return 1;
    }

    const auto describe = [](const std::vector<double> &values) {
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        return u"%1 / %2 / %3 ms"_s.arg(*low, 0, 'f', 1).arg(median(values), 0, 'f', 1).arg(*high, 0, 'f', 1);
    };
    std::printf("first showing (%zu starts): %s; later showings (%zu): %s\n", showings.firstMs.size(),
                qPrintable(describe(showings.firstMs)), showings.laterMs.size(), qPrintable(describe(showings.laterMs)));
    std::printf("picker: first/later=%.2f drag-cpu-percent=%.2f\n",
                median(showings.firstMs) / median(showings.laterMs), *drag);
    std::printf("onboarding: welcome-cpu-percent=%.2f\n", *welcome);
    return 0;
}
