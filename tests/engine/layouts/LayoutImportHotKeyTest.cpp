// Importing layouts whose shortcuts another X client already holds.

#include <KeyboardShortcuts.h>
#include "layouts/LayoutImportPrompter.h"
#include "layouts/LayoutStore.h"
#include <SettingsFile.h>
#include <X11Test.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <xcb/xcb.h>

using namespace Qt::Literals::StringLiterals;
using paneo::Layout;
using paneo::LayoutStore;

namespace {

constexpr uint32_t XK_j = 0x6a;
constexpr uint16_t controlMask = 0x4, mod1Mask = 0x8;

struct RecordingPrompter : paneo::LayoutImportPrompter {
    QStringList shortcutProblems;
    Confirmation confirmImport(bool) override { return {true, false}; }
    bool showImportSuccess() override { return false; }
    void showImportFailure(const QString &) override {}
    void showShortcutProblems(const QStringList &problems) override { shortcutProblems += problems; }
    std::optional<QString> chooseExportFile() override { return std::nullopt; }
};

class LayoutImportHotKeyTest : public paneo::test::X11Test
{
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat).clear();
    }
};

// An imported shortcut that another application holds is reported, as the main
// window registers the layouts' hot keys on the published list.
TEST_F(LayoutImportHotKeyTest, ImportReportsShortcutsAnotherApplicationHolds)
{
    xcb_connection_t *other = bed->connection();
    xcb_grab_key(other, false, bed->root(), controlMask | mod1Mask, bed->keycodeForKeysym(XK_j),
                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bed->sync();

    auto prompter = std::make_unique<RecordingPrompter>();
    RecordingPrompter *alerts = prompter.get();
    LayoutStore store(std::move(prompter));
    // The main window holds hot keys of its own from the start.
    QObject mainWindow;
    KeyboardShortcuts::onKeyDown(KeyboardShortcuts::Name(u"toggleMainWindow"_s), &mainWindow, [] {});
    QObject::connect(&store, &LayoutStore::layoutsChanged, &mainWindow,
                     [&mainWindow](const QList<Layout> &layouts, bool shouldResetHandler) {
                         if (!shouldResetHandler)
                             return;
                         for (const Layout &layout : layouts)
                             KeyboardShortcuts::onKeyDown(KeyboardShortcuts::Name(layout.shortcutName()), &mainWindow, [] {});
                     });

    // Control+option+J (held by the other client) and control+option+K (free).
    QTemporaryDir directory;
    const QString path = directory.filePath(u"layouts.paneo"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([{"id":"TAKEN","minIndexPath":{"indexes":[0,0]},"maxIndexPath":{"indexes":[0,0]},"columns":2,"rows":1,)"
               R"("updatedDate":1,"shortcut":{"carbonKeyCode":38,"carbonModifiers":6144}},)"
               R"({"id":"FREE","minIndexPath":{"indexes":[1,0]},"maxIndexPath":{"indexes":[1,0]},"columns":2,"rows":1,)"
               R"("updatedDate":1,"shortcut":{"carbonKeyCode":40,"carbonModifiers":6144}}])");
    file.close();

    EXPECT_EQ(store.importExport().importLayouts(path, false), paneo::LayoutImporterExporter::ImportResult::Imported);

    EXPECT_FALSE(KeyboardShortcuts::isRegistered(KeyboardShortcuts::Name(Layout::shortcutName(u"TAKEN"_s))));
    EXPECT_TRUE(KeyboardShortcuts::isRegistered(KeyboardShortcuts::Name(Layout::shortcutName(u"FREE"_s))));
    ASSERT_EQ(alerts->shortcutProblems.size(), 1);
    EXPECT_TRUE(alerts->shortcutProblems.first().startsWith(u"Layout 1"_s)) << alerts->shortcutProblems.first().toStdString();
    EXPECT_TRUE(alerts->shortcutProblems.first().contains(u"another application"_s));
    KeyboardShortcuts::removeAllHandlers();
}

} // namespace
