// What importing a large layouts file costs: 1,000 layouts, most with a global
// shortcut of their own (every third with an in-app one as well), imported
// through LayoutStore as `paneo FILE` does, while an observer registers a
// handler for each layout's shortcut as the main window does, so the hot keys
// are grabbed on a private X server. Times the import into an empty store and
// again over the layouts it made (which clears those first), and counts the
// writes of the settings file (its replacements, seen through inotify). Then
// exports a store of 10,000 layouts, imports the file into an empty store and
// exports again: the two files must be the same bytes. The last lines give
// both imports' times and the most writes of either, and the round trip.

#include "HotKeyRegistry.h"
#include "KeyboardShortcuts.h"
#include "SettingsFile.h"
#include "TestEnvironment.h"
#include "XTestBed.h"
#include "layouts/LayoutImportPrompter.h"
#include "layouts/LayoutStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/inotify.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo;

namespace {

constexpr int layoutCount = 1000;
constexpr int shortcutCount = 924;
constexpr int roundTripCount = 10000;

// Says yes to everything, as a user clicking through would.
class AcceptingPrompter : public LayoutImportPrompter
{
public:
    Confirmation confirmImport(bool) override { return {true, false}; }
    bool showImportSuccess() override { return false; }
    void showImportFailure(const QString &reason) override
    {
        std::fprintf(stderr, "import: failed: %s\n", qPrintable(reason));
    }
    void showShortcutProblems(const QStringList &problems) override { m_problems += problems.size(); }
    std::optional<QString> chooseExportFile() override { return std::nullopt; }

    int m_problems = 0;
};

// Distinct combinations a global shortcut may use: letters, digits, punctuation,
// arrows and paging keys with a modifier besides Shift, F-keys with any.
QList<KeyboardShortcuts::Shortcut> shortcuts(int count)
{
    const qint64 keys[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15, 16, 17, 18, 19,
                           20, 21, 22, 23, 25, 26, 28, 29, 31, 32, 34, 35, 37, 38, 40, 45, 46, 24, 27,
                           30, 33, 39, 41, 42, 43, 44, 47, 50, 123, 124, 125, 126, 115, 119, 116, 121};
    const qint64 functionKeys[] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111};
    constexpr qint64 command = 256, shift = 512, option = 2048, control = 4096;
    const qint64 modifiers[] = {control, option, command, control | option, control | command, option | command,
                                control | option | command};
    QList<KeyboardShortcuts::Shortcut> result;
    for (const qint64 key : keys) {
        for (const qint64 modifier : modifiers) {
            for (const qint64 withShift : {qint64(0), shift})
                result.append(KeyboardShortcuts::Shortcut(key, modifier | withShift));
        }
    }
    for (const qint64 key : functionKeys) {
        for (const qint64 modifier : modifiers) {
            for (const qint64 withShift : {qint64(0), shift})
                result.append(KeyboardShortcuts::Shortcut(key, modifier | withShift));
        }
        result.append(KeyboardShortcuts::Shortcut(key, 0));
        result.append(KeyboardShortcuts::Shortcut(key, shift));
    }
    return result.mid(0, count);
}

QByteArray layoutsFile(int count)
{
    const QList<KeyboardShortcuts::Shortcut> globals = shortcuts(shortcutCount);
    QList<Layout> layouts;
    for (int i = 0; i < count; ++i) {
        Layout layout;
        layout.id = Layout::newId();
        const qint64 size = 2 + i % 19;
        layout.columns = layout.rows = size;
        layout.maxIndexPath = {i % size, (i / 3) % size};
        layout.updatedDate = Layout::now();
        if (i < globals.size())
            layout.shortcut = globals[i];
        if (i % 3 == 0)
            layout.localShortcut = LocalKeyboardShortcuts::Shortcut(qint64(i % 10 + 18), 256);
        layouts.append(layout);
    }
    return Layout::encodeList(layouts, nullptr).value_or(QByteArray());
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts the times the settings file is written: QSettings writes a new file
// and renames it over the old one.
class WriteCounter
{
public:
    explicit WriteCounter(const QString &file)
        : m_name(QFileInfo(file).fileName().toUtf8())
        , m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(m_fd, QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                          IN_MOVED_TO);
    }
    ~WriteCounter() { close(m_fd); }

    int take()
    {
        int count = 0;
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t length;
        while ((length = read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char *p = buffer; p < buffer + length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                if (event->len && m_name == event->name)
                    ++count;
                p += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    }

private:
    QByteArray m_name;
    int m_fd;
};

} // namespace

int main(int argc, char **argv)
{
    test::isolateUserDirectories();
    test::XTestBed bed;
    if (!bed.isRunning()) {
        std::fprintf(stderr, "import: the X test bed did not start\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    // The log stays on as in the application (its store is written); only its echo on stderr goes.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    QTemporaryDir folder;
    const QString file = folder.filePath(u"many.paneo"_s);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(layoutsFile(layoutCount)) <= 0) {
        std::fprintf(stderr, "import: cannot write %s\n", qPrintable(file));
        return 1;
    }
    out.close();

    const QString settingsFile = platform::settingsFilePath();
    QSettings(settingsFile, QSettings::IniFormat).setValue(u"firstLaunch"_s, false);
    auto prompter = std::make_unique<AcceptingPrompter>();
    AcceptingPrompter *answers = prompter.get();
    LayoutStore store(std::move(prompter));
    // The running application grabs its own shortcuts from the start: the hot
    // key registry, with the server's keymap, is there before any import.
    KeyboardShortcuts::HotKeyRegistry::instance();
    // What the main window does with every published list.
    QObject handlers;
    QObject::connect(&store, &LayoutStore::layoutsChanged, &handlers, [&handlers](const QList<Layout> &layouts, bool reset) {
        if (!reset)
            return;
        KeyboardShortcuts::removeAllHandlers();
        for (const Layout &layout : layouts) {
            if (layout.shortcut)
                KeyboardShortcuts::onKeyDown(KeyboardShortcuts::Name(layout.shortcutName()), &handlers, [] {});
        }
    });

    WriteCounter writes(settingsFile);
    const auto importOnce = [&](const char *name) {
        writes.take();
        QElapsedTimer timer;
        timer.start();
        const auto result = store.importExport().importLayouts(file, false);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        const int written = writes.take();
        int stored = 0;
        for (const Layout &layout : store.layouts())
            stored += layout.shortcut && KeyboardShortcuts::getShortcut(KeyboardShortcuts::Name(layout.shortcutName())) ? 1 : 0;
        std::printf("%s: %lld layouts, %d global shortcuts stored, %d reported, %.1f ms, %d settings writes%s\n", name,
                    qint64(store.layouts().size()), stored, answers->m_problems, ms, written,
                    result == LayoutImporterExporter::ImportResult::Imported ? "" : " (not imported)");
        answers->m_problems = 0;
        return std::tuple(stored, ms, written, result == LayoutImporterExporter::ImportResult::Imported);
    };
    const auto [firstShortcuts, firstMs, firstWrites, firstImported] = importOnce("into an empty store");
    const auto [shortcutCountStored, ms, written, imported] = importOnce("over the same layouts");

    // The round trip of a large store: its export, imported into an empty store, exports the same bytes.
    const QString large = folder.filePath(u"large.paneo"_s);
    const QString again = folder.filePath(u"again.paneo"_s);
    QFile largeOut(large);
    const bool written10000 = largeOut.open(QIODevice::WriteOnly) && largeOut.write(layoutsFile(roundTripCount)) > 0;
    largeOut.close();
    store.clearAll(true);
    const bool roundTrip = written10000
        && store.importExport().importLayouts(large, false) == LayoutImporterExporter::ImportResult::Imported
        && store.layouts().size() == roundTripCount && store.saveLayouts(again) && readAll(large) == readAll(again);

    std::printf("import: layouts=%lld shortcuts=%d first-ms=%.0f again-ms=%.0f writes=%d\n", qint64(layoutCount),
                std::min(firstShortcuts, shortcutCountStored), firstMs, ms, std::max(firstWrites, written));
    std::printf("import: layouts=%d roundtrip=%s\n", roundTripCount, roundTrip ? "ok" : "fail");
    return firstImported && imported && roundTrip ? 0 : 1;
}
