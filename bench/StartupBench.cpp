// What starting Paneo costs against a bare Qt tray application (bench/BareTray)
// on the same private X server, openbox and tray host (trayer):
//   tray   from exec to the tray icon embedded in the tray (its window, which
//          carries the process's _NET_WM_PID, inside trayer's)
//   rss    the resident memory after 5 s of idling, and the shared objects mapped
//   10000  paneo started over a store of 10,000 layouts (300 with global
//          shortcuts, every fourth with an in-app one) against an empty store
// The three starts take turns in each round, so a machine that slows down
// during the run weighs on all alike; ratios are of the medians. The last line
// gives paneo's start and memory over the bare application's, and its start
// with 10,000 layouts over none. `startup PANEO` measures another build's paneo.

#include "KeyboardShortcuts.h"
#include "TestEnvironment.h"
#include "TrayHost.h"
#include "XTestBed.h"
#include "layouts/LayoutImportPrompter.h"
#include "layouts/LayoutStore.h"

#include <x11/XReply.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using namespace paneo;

namespace {

constexpr int rounds = 7;
constexpr int layoutCount = 10000;
constexpr int shortcutCount = 300;
constexpr auto idle = std::chrono::seconds(5);

class NoPrompter : public LayoutImportPrompter
{
public:
    Confirmation confirmImport(bool) override { return {true, false}; }
    bool showImportSuccess() override { return false; }
    void showImportFailure(const QString &) override {}
    void showShortcutProblems(const QStringList &) override {}
    std::optional<QString> chooseExportFile() override { return std::nullopt; }
};

// A configuration folder whose paneo.conf is past the first launch, with the
// given number of stored layouts, written through the store as Paneo keeps them.
QString configFolder(const QString &parent, int layouts)
{
    const QString folder = parent + u"/config-%1"_s.arg(layouts);
    QDir().mkpath(folder + u"/paneo"_s);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
    {
        QSettings settings(folder + u"/paneo/paneo.conf"_s, QSettings::IniFormat);
        settings.setValue(u"firstLaunch"_s, false);
    }
    if (layouts == 0)
        return folder;
    LayoutStore store(std::make_unique<NoPrompter>());
    QList<Layout> list;
    QSettings settings(folder + u"/paneo/paneo.conf"_s, QSettings::IniFormat);
    constexpr qint64 control = 4096, option = 2048, command = 256;
    const qint64 modifiers[] = {control | option, control | command, option | command, control | option | command};
    for (int i = 0; i < layouts; ++i) {
        Layout layout;
        layout.id = Layout::newId();
        const qint64 size = 2 + i % 19;
        layout.columns = layout.rows = size;
        layout.maxIndexPath = {i % size, (i / 3) % size};
        layout.updatedDate = Layout::now();
        layout.pin = i % 50 == 0;
        if (i < shortcutCount)
            layout.shortcut = KeyboardShortcuts::Shortcut(qint64(i % 36), modifiers[(i / 36) % 4] | (i / 144 ? 512 : 0));
        if (i % 4 == 0)
            layout.localShortcut = LocalKeyboardShortcuts::Shortcut(qint64(i % 10 + 18), 256);
        store.layoutShortcutHandler().link(settings, layout, layout.shortcut, layout.localShortcut);
        list.append(layout);
    }
    settings.sync();
    store.store(list, false);
    return folder;
}

// Whether a window of the process sits inside a window of the tray host.
bool embedded(xcb_connection_t *c, xcb_atom_t pidAtom, qint64 pid, qint64 trayPid)
{
    QList<xcb_window_t> level{xcb_setup_roots_iterator(xcb_get_setup(c)).data->root};
    QHash<xcb_window_t, bool> insideTray; // window -> it or an ancestor belongs to the tray host
    insideTray.insert(level.first(), false);
    while (!level.isEmpty()) {
        std::vector<x11::PendingReply<xcb_query_tree_reply>> trees;
        std::vector<x11::PendingReply<xcb_get_property_reply>> pids;
        for (xcb_window_t window : level) {
            trees.emplace_back(c, xcb_query_tree(c, window));
            pids.emplace_back(c, xcb_get_property(c, false, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1));
        }
        QList<xcb_window_t> next;
        for (qsizetype i = 0; i < level.size(); ++i) {
            qint64 owner = -1;
            if (pids[i] && xcb_get_property_value_length(pids[i].get()) == 4)
                owner = *static_cast<const uint32_t *>(xcb_get_property_value(pids[i].get()));
            const bool inside = insideTray.value(level[i]) || owner == trayPid;
            if (owner == pid && inside)
                return true;
            if (!trees[i])
                continue;
            const xcb_window_t *children = xcb_query_tree_children(trees[i].get());
            for (int k = 0; k < xcb_query_tree_children_length(trees[i].get()); ++k) {
                insideTray.insert(children[k], inside);
                next.append(children[k]);
            }
        }
        level = next;
    }
    return false;
}

struct Start {
    double ms = 0;
    qint64 rssKb = 0;
    int sharedObjects = 0;
};

qint64 rssOf(qint64 pid)
{
    QFile rollup(u"/proc/%1/smaps_rollup"_s.arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        if (line.startsWith("Rss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

int sharedObjectsOf(qint64 pid)
{
    QFile maps(u"/proc/%1/maps"_s.arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    QSet<QByteArray> files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.indexOf(".so", slash) > 0)
            files.insert(line.mid(slash));
    }
    return int(files.size());
}

std::optional<Start> start(test::XTestBed &bed, qint64 trayPid, const QString &program, const QString &config)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, config);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    xcb_connection_t *c = bed.connection();
    const xcb_atom_t pidAtom = bed.atom("_NET_WM_PID");
    const auto begin = std::chrono::steady_clock::now();
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return std::nullopt;
    while (!embedded(c, pidAtom, process.processId(), trayPid)) {
        if (std::chrono::steady_clock::now() - begin > std::chrono::seconds(60))
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Start result;
    result.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    std::this_thread::sleep_for(idle);
    result.rssKb = rssOf(process.processId());
    result.sharedObjects = sharedObjectsOf(process.processId());
    process.terminate();
    if (!process.waitForFinished(10000))
        process.kill();
    process.waitForFinished(2000);
    return result;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    const QString paneoProgram = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(PANEO_EXECUTABLE);
    test::isolateUserDirectories();
    // Both applications ask the session bus for a tray watcher first.
    if (!test::startProcessSessionBus())
        return 1;
    test::XTestBed bed;
    if (!bed.isRunning()) {
        std::fprintf(stderr, "startup: the X test bed did not start\n");
        return 1;
    }
    test::TrayHost tray(bed);
    if (!tray.start()) {
        std::fprintf(stderr, "startup: the tray host (trayer) did not start\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const QTemporaryDir folder;
    const QString empty = configFolder(folder.path(), 0);
    const QString full = configFolder(folder.path(), layoutCount);

    struct Variant {
        const char *name;
        QString program;
        QString config;
        QList<double> ms, rss;
        int sharedObjects = 0;
    };
    Variant variants[] = {{"bare", QStringLiteral(PANEO_BARE_TRAY), empty, {}, {}},
                          {"paneo", paneoProgram, empty, {}, {}},
                          {"paneo-10000", paneoProgram, full, {}, {}}};
    for (int round = 0; round < rounds; ++round) {
        for (Variant &variant : variants) {
            const auto result = start(bed, tray.processId(), variant.program, variant.config);
            if (!result) {
                std::fprintf(stderr, "startup: %s showed no tray icon\n", variant.name);
                return 1;
            }
            variant.ms.append(result->ms);
            variant.rss.append(double(result->rssKb));
            variant.sharedObjects = result->sharedObjects;
            std::printf("%s: tray-ms=%.0f rss-kb=%lld shared-objects=%d\n", variant.name, result->ms,
                        qlonglong(result->rssKb), result->sharedObjects);
            std::fflush(stdout);
        }
    }
    const Variant &bare = variants[0], &paneo = variants[1], &full10000 = variants[2];
    std::printf("startup: shared-objects paneo=%d bare=%d; rss layouts10000/none=%.2f\n", paneo.sharedObjects,
                bare.sharedObjects, median(full10000.rss) / median(paneo.rss));
    std::printf("startup: tray/bare=%.2f rss/bare=%.2f layouts10000/none=%.2f\n", median(paneo.ms) / median(bare.ms),
                median(paneo.rss) / median(bare.rss), median(full10000.ms) / median(paneo.ms));
    return 0;
}
