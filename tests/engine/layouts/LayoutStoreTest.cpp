// The layout store: adding, pinning and removing layouts, their shortcuts,
// unreadable stored lists, and import and export of the golden file.

#include <KeyboardShortcuts.h>
#include "layouts/LayoutImportPrompter.h"
#include "layouts/LayoutStore.h"
#include <LocalKeyboardShortcuts.h>
#include <RuntimeDirectory.h>
#include <SettingsFile.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using paneo::IndexPath;
using paneo::Layout;
using paneo::LayoutImporterExporter;
using paneo::LayoutStore;
using ImportResult = LayoutImporterExporter::ImportResult;
using Shortcut = Layout::GlobalShortcut;

namespace {

// Each test drives a LayoutStore that SetUp builds over a cleared settings file, with a
// ScriptedPrompter that answers the import's questions. The tests check up to three outputs: the
// bytes stored under LayoutStore::storageKey, the shortcuts readable through KeyboardShortcuts and
// LocalKeyboardShortcuts under Layout::shortcutName(id), and the layoutsChanged signal caught by a
// QSignalSpy. seed links each layout's shortcuts and then stores the list, so a test starts as if
// the user had recorded them. Import tests write their files into a QTemporaryDir and then read
// back what the prompter was asked and told.
constexpr qint64 command = 0x100;
constexpr qint64 option = 0x800;

const Layout::GlobalShortcut commandK(40, command);
const Layout::LocalShortcut digitOne(18, 0);
constexpr qint64 control = 0x1000;
constexpr qint64 shift = 0x200;
// The modifier constants are single bits, so a bitwise or combines them and tests can build any
// set of modifiers from them.
const Shortcut controlOptionLeft(123, control | option);
const Shortcut shiftCommandSpace(49, shift | command);

// Answers the import's questions as a test scripts them, and records what was asked.
struct ScriptedPrompter : paneo::LayoutImportPrompter {
    // Returned unchanged by every confirmImport call; tests assign it as a two-value brace list,
    // and ImportOverExistingLayoutsAsksFirst shows that {false, true} ends the import as Declined.
    Confirmation confirmation;
    // Returned by showImportSuccess; when true, the import in
    // ImportIntoAnEmptyStoreOffersToDeleteTheFile removes the source file.
    bool deleteAfterSuccess = false;

    // One entry per confirmImport call, so a test can tell both how often it was asked and whether
    // the delete choice was offered each time.
    QList<bool> confirmationsOffered; // promptToDeleteFile of each confirmation
    int successAlerts = 0;
    QStringList failures;
    QStringList shortcutProblems;

    // Records the argument before answering, so the record holds declined imports too.
    Confirmation confirmImport(bool promptToDeleteFile) override
    {
        confirmationsOffered.append(promptToDeleteFile);
        return confirmation;
    }
    // Counts the alerts, so a test can tell an import that showed no success alert from one that
    // did.
    bool showImportSuccess() override
    {
        ++successAlerts;
        return deleteAfterSuccess;
    }
    void showImportFailure(const QString &reason) override { failures.append(reason); }
    // Appends every problem of each call, so the size counts problems, not calls.
    void showShortcutProblems(const QStringList &problems) override { shortcutProblems += problems; }
    // Declines any file choice; the tests export through saveLayouts with a path of their own.
    std::optional<QString> chooseExportFile() override { return std::nullopt; }
};

// Every layout built here has the same updatedDate, so two calls with the same grid and cells give
// layouts that differ only in id and pin.
Layout layout(const QString &id, IndexPath min, IndexPath max, qint64 columns, qint64 rows, bool pin = false)
{
    Layout result;
    result.id = id;
    result.minIndexPath = min;
    result.maxIndexPath = max;
    result.columns = columns;
    result.rows = rows;
    result.updatedDate = 700000000.5;
    result.pin = pin;
    return result;
}

// Keeps list order, so comparing the result checks the order of the layouts, not only their
// presence.
QStringList ids(const QList<Layout> &layouts)
{
    QStringList result;
    for (const Layout &layout : layouts)
        result.append(layout.id);
    return result;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty QByteArray instead of failing the test here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // An ASSERT in a void helper returns only from the helper, so the calling test goes on and
    // fails on the content it reads.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray goldenFile()
{
    // The test data folder comes from the build as a string literal and is joined to the file name
    // at compile time.
    return readFile(QStringLiteral(PANEO_LAYOUT_TEST_DATA "/layouts.paneo"));
}

QSettings settings()
{
    // Opens the INI file at the platform's settings path anew on each call; the tests read and
    // write the store's settings through it.
    return QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
}

QByteArray storedBytes()
{
    // An absent key gives an empty byte array, since an invalid QVariant converts to empty.
    return settings().value(LayoutStore::storageKey).toByteArray();
}

std::optional<Layout::GlobalShortcut> globalShortcut(const QString &id)
{
    // Looks the shortcut up under Layout::shortcutName(id), not under the bare id, which is where
    // the store links layout shortcuts.
    return KeyboardShortcuts::getShortcut(KeyboardShortcuts::Name(Layout::shortcutName(id)));
}

std::optional<Layout::LocalShortcut> localShortcut(const QString &id)
{
    return LocalKeyboardShortcuts::getShortcut(LocalKeyboardShortcuts::Name(Layout::shortcutName(id)));
}

// One layout of a layouts file, with the shortcuts given as their JSON members.
QByteArray fileElement(const QByteArray &id, int column, const QByteArray &shortcut, const QByteArray &localShortcut = {})
{
    // Example: fileElement("FIRST", 0, …) gives a layout whose first and last cell are both [0,0]
    // on a 4 by 1 grid; each column gives a one-cell layout at another place.
    QByteArray element = "{\"id\":\"" + id + "\",\"minIndexPath\":{\"indexes\":[" + QByteArray::number(column)
        + ",0]},\"maxIndexPath\":{\"indexes\":[" + QByteArray::number(column) + ",0]},\"columns\":4,\"rows\":1,\"updatedDate\":1";
    // An empty argument leaves the member out entirely, as the encoder does for a layout without
    // that shortcut.
    if (!shortcut.isEmpty())
        element += ",\"shortcut\":" + shortcut;
    if (!localShortcut.isEmpty())
        element += ",\"localShortcut\":" + localShortcut;
    return element + '}';
}


class LayoutStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing first keeps layouts and shortcuts written by an earlier test out of this one.
        settings().clear();
        auto scripted = std::make_unique<ScriptedPrompter>();
        // The raw pointer is taken before ownership moves into the store; the store owns the
        // prompter and the tests reach it through this pointer.
        prompter = scripted.get();
        store = std::make_unique<LayoutStore>(std::move(scripted));
    }

    // Stores the list as if the user had made it, shortcuts linked.
    void seed(const QList<Layout> &layouts)
    {
        // Shortcuts are linked for each layout, then the whole list is stored in one call.
        for (const Layout &layout : layouts)
            store->layoutShortcutHandler().link(layout, layout.shortcut, layout.localShortcut);
        store->store(layouts, true);
    }

    // Source and export files go here; the folder and its files are removed when the fixture is
    // destroyed.
    QTemporaryDir files;
    ScriptedPrompter *prompter = nullptr;
    std::unique_ptr<LayoutStore> store;
};

TEST_F(LayoutStoreTest, AddKeepsPinnedFirstAndStoresTheNewLayoutFirst)
{
    seed({layout(u"A"_s, {0, 0}, {0, 0}, 2, 2, true), layout(u"B"_s, {1, 1}, {1, 1}, 2, 2)});
    // The spy is created after seed, so it counts only what the call under test publishes.
    QSignalSpy published(store.get(), &LayoutStore::layoutsChanged);

    store->add(layout(u"C"_s, {0, 0}, {1, 0}, 2, 2));

    QString error;
    // The stored list puts the new layout first: C before A and B.
    EXPECT_EQ(ids(*Layout::decodeList(storedBytes(), &error)), (QStringList{u"C"_s, u"A"_s, u"B"_s}));
    // The published list puts the pinned A first and then the rest, C before B.
    EXPECT_EQ(ids(store->layouts()), (QStringList{u"A"_s, u"C"_s, u"B"_s}));
    ASSERT_EQ(published.size(), 1);
    // The second signal argument is false after add, while updateShortcuts and clearAll(true)
    // publish it as true.
    EXPECT_FALSE(published.first().at(1).toBool());
}

TEST_F(LayoutStoreTest, AddRefusesTheSameProportionsOnAnyGrid)
{
    seed({layout(u"A"_s, {0, 0}, {0, 0}, 2, 2)});
    QSignalSpy published(store.get(), &LayoutStore::layoutsChanged);
    // Cells {0,0} to {1,1} on a 4 by 4 grid cover half of each axis, the same proportions as one
    // cell of a 2 by 2 grid, so add refuses it although its pin and date differ.
    Layout twice = layout(u"B"_s, {0, 0}, {1, 1}, 4, 4, true);
    twice.updatedDate = 1;

    store->add(twice);

    // A refused add publishes nothing and leaves the list as it was.
    EXPECT_EQ(published.size(), 0);
    EXPECT_EQ(ids(store->layouts()), QStringList{u"A"_s});
}

// Callers may hold an outdated copy: the layout is found by its id.
TEST_F(LayoutStoreTest, PinUnpinAndRemoveFindTheLayoutById)
{
    Layout a = layout(u"A"_s, {0, 0}, {0, 0}, 2, 2);
    a.shortcut = commandK;
    a.localShortcut = digitOne;
    seed({a, layout(u"B"_s, {1, 1}, {1, 1}, 2, 2)});
    ASSERT_EQ(globalShortcut(u"A"_s), commandK);
    ASSERT_EQ(localShortcut(u"A"_s), digitOne);

    // The copy has another date than the stored B; togglePin still finds B by its id.
    Layout outdatedB = layout(u"B"_s, {1, 1}, {1, 1}, 2, 2);
    outdatedB.updatedDate = 5;
    // The dates read before and after bracket the date that pinning stamps on the layout.
    const double before = Layout::now();
    store->togglePin(outdatedB);
    // Pinning moves B ahead of A.
    ASSERT_EQ(ids(store->layouts()), (QStringList{u"B"_s, u"A"_s}));
    const double pinnedDate = store->layouts().first().updatedDate;
    EXPECT_TRUE(store->layouts().first().pin);
    EXPECT_GE(pinnedDate, before);
    EXPECT_LE(pinnedDate, Layout::now());

    store->togglePin(outdatedB);
    EXPECT_FALSE(store->layouts().first().pin);
    // Unpinning keeps the date set by pinning, so only pinning stamps a new one.
    EXPECT_EQ(store->layouts().first().updatedDate, pinnedDate);

    // The copy lacks the global shortcut and has an old date, yet removing it unlinks both
    // shortcuts of the stored A.
    Layout outdatedA = a;
    outdatedA.updatedDate = 1;
    outdatedA.shortcut.reset();
    store->remove(outdatedA);
    EXPECT_EQ(ids(store->layouts()), QStringList{u"B"_s});
    EXPECT_FALSE(globalShortcut(u"A"_s));
    EXPECT_FALSE(localShortcut(u"A"_s));

    QSignalSpy published(store.get(), &LayoutStore::layoutsChanged);
    // An unknown id makes remove, togglePin and updateShortcuts do nothing: no signal and no
    // shortcut linked under that id.
    store->remove(layout(u"unknown"_s, {1, 1}, {1, 1}, 2, 2));
    store->togglePin(layout(u"unknown"_s, {1, 1}, {1, 1}, 2, 2));
    store->updateShortcuts(layout(u"unknown"_s, {1, 1}, {1, 1}, 2, 2), commandK, digitOne);
    EXPECT_EQ(published.size(), 0);
    EXPECT_FALSE(globalShortcut(u"unknown"_s));
}

TEST_F(LayoutStoreTest, UpdateShortcutsLinksThemAndAsksForNewHandlers)
{
    seed({layout(u"A"_s, {0, 0}, {0, 0}, 2, 2)});
    QSignalSpy published(store.get(), &LayoutStore::layoutsChanged);

    store->updateShortcuts(layout(u"A"_s, {0, 0}, {0, 0}, 2, 2), commandK, digitOne);

    EXPECT_EQ(store->layouts().first().shortcut, commandK);
    EXPECT_EQ(store->layouts().first().localShortcut, digitOne);
    EXPECT_EQ(globalShortcut(u"A"_s), commandK);
    EXPECT_EQ(localShortcut(u"A"_s), digitOne);
    ASSERT_EQ(published.size(), 1);
    // A shortcut change publishes true as the second argument, unlike add.
    EXPECT_TRUE(published.first().at(1).toBool());

    // A bare key is refused as a global shortcut; the layout keeps the one it had.
    store->updateShortcuts(store->layouts().first(), Layout::GlobalShortcut(0, 0), std::nullopt);
    EXPECT_EQ(store->layouts().first().shortcut, commandK);
    EXPECT_EQ(globalShortcut(u"A"_s), commandK);
    EXPECT_FALSE(store->layouts().first().localShortcut);
    EXPECT_FALSE(localShortcut(u"A"_s));
}

TEST_F(LayoutStoreTest, ClearAllResetsShortcutsAndPublishesOnlyWhenAsked)
{
    Layout a = layout(u"A"_s, {0, 0}, {0, 0}, 2, 2);
    a.shortcut = commandK;
    Layout b = layout(u"B"_s, {1, 1}, {1, 1}, 2, 2);
    b.localShortcut = digitOne;

    // The same store is seeded and cleared twice, once without and once with publishing.
    for (const bool publish : {false, true}) {
        SCOPED_TRACE(publish);
        seed({a, b});
        QSignalSpy published(store.get(), &LayoutStore::layoutsChanged);

        store->clearAll(publish);

        // Both runs remove the stored list and unlink both layouts' shortcuts.
        EXPECT_FALSE(settings().contains(LayoutStore::storageKey));
        EXPECT_FALSE(globalShortcut(u"A"_s));
        EXPECT_FALSE(localShortcut(u"B"_s));
        if (publish) {
            ASSERT_EQ(published.size(), 1);
            EXPECT_TRUE(published.first().at(0).value<QList<Layout>>().isEmpty());
            EXPECT_TRUE(published.first().at(1).toBool());
        } else {
            EXPECT_EQ(published.size(), 0);
            // Without publishing, the store's in-memory list still holds both layouts.
            EXPECT_EQ(store->layouts().size(), 2);
        }
    }

    // After the loop the store is already empty, so clearAll(true) publishes nothing.
    QSignalSpy published(store.get(), &LayoutStore::layoutsChanged);
    store->clearAll(true);
    EXPECT_EQ(published.size(), 0);
}

TEST_F(LayoutStoreTest, UndecodableStoredListIsKeptAsideBeforeItIsReplaced)
{
    // The element lacks members the decoder needs, such as rows and the index paths, so the list
    // cannot be decoded.
    const QByteArray damaged = R"([{"id":"A","columns":2}])";
    settings().setValue(LayoutStore::storageKey, damaged);
    // A new store loads the damaged bytes on construction, since the test checks the backup before
    // any other call.
    store = std::make_unique<LayoutStore>(std::make_unique<ScriptedPrompter>());
    EXPECT_TRUE(store->layouts().isEmpty());
    // The undecodable bytes are copied to backupKey before anything overwrites storageKey.
    EXPECT_EQ(settings().value(LayoutStore::backupKey).toByteArray(), damaged);

    store->add(layout(u"B"_s, {0, 0}, {0, 0}, 2, 2));
    EXPECT_EQ(ids(store->layouts()), QStringList{u"B"_s});
    // Adding stores a new list but leaves the backup as it was.
    EXPECT_EQ(settings().value(LayoutStore::backupKey).toByteArray(), damaged);
}

TEST_F(LayoutStoreTest, TemporaryExportIsNamedByItsDigestInAPrivateFolder)
{
    seed({layout(u"A"_s, {0, 0}, {0, 0}, 2, 2)});

    const auto first = store->exportToTemporaryFile();
    const auto second = store->exportToTemporaryFile();

    ASSERT_TRUE(first);
    // Two exports of the same list give the same path, because the file is named by the MD5 digest
    // of its bytes.
    EXPECT_EQ(first, second);
    const QByteArray bytes = readFile(*first);
    // The exported bytes are exactly the stored list.
    EXPECT_EQ(bytes, storedBytes());
    const QFileInfo file(*first);
    EXPECT_EQ(file.fileName(),
              QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()) + u".paneo"_s);
    EXPECT_EQ(file.absolutePath(), paneo::platform::privateRuntimeDirectory() + u"/PaneoLayouts"_s);
    // The mask 0x0077 covers the group and other permission bits of QFile::Permissions, so the
    // runtime folder must be readable by its owner alone.
    EXPECT_EQ(QFileInfo(paneo::platform::privateRuntimeDirectory()).permissions() & 0x0077, 0);
}

// The golden file goes in through an import and comes out of an export unchanged.
TEST_F(LayoutStoreTest, GoldenFileRoundTripsThroughImportAndExport)
{
    // A space and a non-ASCII letter in the file name check that the path reaches the import
    // intact.
    const QString source = files.filePath(u"my layouts ü.paneo"_s);
    writeFile(source, goldenFile());

    // The second argument true lets the import offer to delete the source; here the prompter's
    // answer keeps it.
    EXPECT_EQ(store->importExport().importLayouts(source, true), ImportResult::Imported);
    EXPECT_EQ(prompter->successAlerts, 1);
    EXPECT_TRUE(QFile::exists(source));
    EXPECT_EQ(globalShortcut(u"6F1D8C7A-3B2E-4C59-9A1E-2D4B7C8E9F01"_s), Layout::GlobalShortcut(123, 6400));
    EXPECT_EQ(localShortcut(u"6F1D8C7A-3B2E-4C59-9A1E-2D4B7C8E9F01"_s), Layout::LocalShortcut(18, 0));
    EXPECT_EQ(localShortcut(u"A4B7C9D2-1E3F-4A5B-8C6D-7E8F9A0B1C23"_s), Layout::LocalShortcut(40, 768));

    const QString exported = files.filePath(u"exported.paneo"_s);
    ASSERT_TRUE(store->saveLayouts(exported));
    // Exporting the imported list gives back the golden file byte for byte.
    EXPECT_EQ(readFile(exported), goldenFile());
    EXPECT_TRUE(prompter->failures.isEmpty());
    EXPECT_TRUE(prompter->shortcutProblems.isEmpty());
}

TEST_F(LayoutStoreTest, ImportIntoAnEmptyStoreOffersToDeleteTheFile)
{
    const QString source = files.filePath(u"layouts.paneo"_s);
    writeFile(source, goldenFile());
    prompter->deleteAfterSuccess = true;

    // Importing into an empty store asks no confirmation; the success alert returns true, so the
    // source is deleted.
    EXPECT_EQ(store->importExport().importLayouts(source, true), ImportResult::Imported);
    EXPECT_EQ(prompter->successAlerts, 1);
    EXPECT_TRUE(prompter->confirmationsOffered.isEmpty());
    EXPECT_FALSE(QFile::exists(source));

    // Layouts shipped with the application: no question, never deleted.
    store->clearAll(true);
    const QString shipped = files.filePath(u"shipped.paneo"_s);
    writeFile(shipped, goldenFile());
    // With false there is no success alert, since the count stays 1, and the source stays.
    EXPECT_EQ(store->importExport().importLayouts(shipped, false), ImportResult::Imported);
    EXPECT_EQ(prompter->successAlerts, 1);
    EXPECT_TRUE(QFile::exists(shipped));
    // The golden file holds three layouts.
    EXPECT_EQ(store->layouts().size(), 3);
}

TEST_F(LayoutStoreTest, ImportOverExistingLayoutsAsksFirst)
{
    Layout old = layout(u"OLD"_s, {0, 0}, {0, 0}, 2, 2);
    old.shortcut = Layout::GlobalShortcut(7, command | option);
    old.localShortcut = digitOne;
    seed({old});
    const QString source = files.filePath(u"layouts.paneo"_s);
    writeFile(source, goldenFile());

    // A declined import leaves OLD, its shortcut and the source file as they were.
    prompter->confirmation = {false, true};
    EXPECT_EQ(store->importExport().importLayouts(source, true), ImportResult::Declined);
    EXPECT_EQ(ids(store->layouts()), QStringList{u"OLD"_s});
    EXPECT_EQ(globalShortcut(u"OLD"_s), old.shortcut);
    EXPECT_TRUE(QFile::exists(source));

    // From the onboarding the checkbox is not offered and the file always stays.
    prompter->confirmation = {true, true};
    // With false, confirmImport is still called, with false as its argument, and the source is
    // kept.
    EXPECT_EQ(store->importExport().importLayouts(source, false), ImportResult::Imported);
    EXPECT_TRUE(QFile::exists(source));

    // Seeding again puts the store back to OLD alone before the import that may delete.
    seed({old});
    EXPECT_EQ(store->importExport().importLayouts(source, true), ImportResult::Imported);
    // One entry per confirmation, in call order: true, false, true.
    EXPECT_EQ(prompter->confirmationsOffered, (QList<bool>{true, false, true}));
    // An import confirmed over existing layouts shows no success alert.
    EXPECT_EQ(prompter->successAlerts, 0);
    // The confirmation that was offered the delete choice removes the source.
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(store->layouts().size(), 3);
    EXPECT_FALSE(ids(store->layouts()).contains(u"OLD"_s));
    // The imported list replaces OLD and OLD's shortcuts are unlinked.
    EXPECT_FALSE(globalShortcut(u"OLD"_s));
    EXPECT_FALSE(localShortcut(u"OLD"_s));
}

// One import that must fail: the expected result and a piece of text the failure message must
// contain.
struct BadFile {
    const char *name;
    QByteArray content;
    ImportResult result;
    const char *message;
};

// Files come from anywhere: a bad one changes nothing and says why.
TEST_F(LayoutStoreTest, BadFilesLeaveLayoutsAndShortcutsUntouched)
{
    // Builds a one-layout list with the given index arrays and grid size, so each case changes
    // only what it tests.
    const auto element = [](const QByteArray &min, const QByteArray &max, int columns, int rows) -> QByteArray {
        return "[{\"id\":\"X\",\"minIndexPath\":{\"indexes\":" + min + "},\"maxIndexPath\":{\"indexes\":" + max
            + "},\"columns\":" + QByteArray::number(columns) + ",\"rows\":" + QByteArray::number(rows)
            + ",\"updatedDate\":1}]";
    };
    // Cases with result Missing create nothing, Unreadable ones create a folder or a FIFO, and the
    // rest are written as their content.
    const BadFile cases[] = {
        {"missing", {}, ImportResult::Missing, "does not exist"},
        {"empty list", "[]", ImportResult::Empty, "holds no layouts"},
        {"empty file", "", ImportResult::Invalid, "not a Paneo layouts file"},
        {"not JSON", "{\"layouts\": [", ImportResult::Invalid, "not valid JSON"},
        {"not a list", "{\"id\":\"X\"}", ImportResult::Invalid, "not a list"},
        {"no rows", R"([{"minIndexPath":{"indexes":[0,0]},"maxIndexPath":{"indexes":[0,0]},"columns":1,"updatedDate":1}])",
         ImportResult::Invalid, "\"rows\""},
        {"no columns on the grid", element("[0,0]", "[0,0]", 0, 2), ImportResult::Invalid, "at least one"},
        {"negative rows", element("[0,0]", "[0,0]", 2, -1), ImportResult::Invalid, "at least one"},
        {"three indexes", element("[0,0,0]", "[0,0]", 2, 2), ImportResult::Invalid, "\"minIndexPath\""},
        {"indexes that are text", element("[0,0]", "[\"1\",1]", 2, 2), ImportResult::Invalid, "\"maxIndexPath\""},
        {"cell outside the grid", element("[0,0]", "[2,1]", 2, 2), ImportResult::Invalid, "outside"},
        {"negative cell", element("[-1,0]", "[1,1]", 2, 2), ImportResult::Invalid, "outside"},
        {"first cell after the last", element("[1,1]", "[0,1]", 2, 2), ImportResult::Invalid, "comes after"},
        {"larger than any export", "[" + QByteArray(LayoutImporterExporter::maximumFileSize(), ' ') + "]",
         ImportResult::TooLarge, "larger than any layouts file Paneo writes"},
        {"a folder", {}, ImportResult::Unreadable, "cannot be read: it is not a regular file"},
        // Opening a FIFO for reading waits for a writer: the import must not.
        {"a FIFO", {}, ImportResult::Unreadable, "cannot be read: it is not a regular file"},
    };

    Layout kept = layout(u"KEPT"_s, {0, 0}, {0, 0}, 2, 2);
    kept.shortcut = commandK;
    kept.localShortcut = digitOne;
    seed({kept});
    const QByteArray storedBefore = storedBytes();
    QSignalSpy published(store.get(), &LayoutStore::layoutsChanged);

    for (const BadFile &test : cases) {
        SCOPED_TRACE(test.name);
        const QString path = files.filePath(QString::fromUtf8(test.name) + u".paneo"_s);
        // The case name selects the FIFO, made with owner read and write, from the folder among
        // the Unreadable cases.
        if (test.result == ImportResult::Unreadable && QByteArrayView(test.name) == "a FIFO")
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (test.result == ImportResult::Unreadable)
            QDir().mkdir(path);
        else if (test.result != ImportResult::Missing)
            writeFile(path, test.content);
        // Failures are cleared each round, so each import must report exactly one failure of its
        // own.
        prompter->failures.clear();

        EXPECT_EQ(store->importExport().importLayouts(path, true), test.result);

        ASSERT_EQ(prompter->failures.size(), 1);
        EXPECT_TRUE(prompter->failures.first().contains(QString::fromUtf8(test.message)))
            << prompter->failures.first().toStdString();
        // Each message names the file, so the user can tell which one failed.
        EXPECT_TRUE(prompter->failures.first().contains(QFileInfo(path).fileName()));
    }
    // No bad file reaches the confirmation, the success alert or the signal.
    EXPECT_TRUE(prompter->confirmationsOffered.isEmpty());
    EXPECT_EQ(prompter->successAlerts, 0);
    EXPECT_EQ(published.size(), 0);
    // The stored bytes and KEPT's shortcuts are checked once, after all cases, so a single change
    // by any of them fails this.
    EXPECT_EQ(storedBytes(), storedBefore);
    EXPECT_EQ(globalShortcut(u"KEPT"_s), commandK);
    EXPECT_EQ(localShortcut(u"KEPT"_s), digitOne);
}

TEST_F(LayoutStoreTest, ImportGivesRepeatedIdsFreshOnesAndChecksGlobalShortcuts)
{
    // Both elements have the same id and the same cells on the same grid; import keeps both,
    // unlike add.
    const QByteArray element = R"({"id":"SAME","minIndexPath":{"indexes":[0,0]},"maxIndexPath":{"indexes":[0,0]},"columns":2,"rows":2,"updatedDate":1)";
    const QString source = files.filePath(u"layouts.paneo"_s);
    // The first has a bare global key (refused as when recording), the second a bare in-app key (fine).
    writeFile(source, "[" + element + R"(,"shortcut":{"carbonKeyCode":0,"carbonModifiers":0}},)" + element
                          + R"(,"localShortcut":{"carbonModifiers":0,"carbonKeyCode":0}}])");

    // With false there is no question and no success alert.
    EXPECT_EQ(store->importExport().importLayouts(source, false), ImportResult::Imported);

    ASSERT_EQ(store->layouts().size(), 2);
    const QString first = store->layouts().at(0).id;
    const QString second = store->layouts().at(1).id;
    EXPECT_EQ(first, u"SAME"_s);
    // The first keeps the repeated id and the second gets a fresh one.
    EXPECT_NE(second, u"SAME"_s);
    EXPECT_FALSE(store->layouts().at(0).shortcut);
    EXPECT_FALSE(globalShortcut(first));
    EXPECT_EQ(localShortcut(second), Layout::LocalShortcut(0, 0));
    ASSERT_EQ(prompter->shortcutProblems.size(), 1);
    // The problem names the layout by its 1-based place in the file.
    EXPECT_TRUE(prompter->shortcutProblems.first().contains(u"Layout 1"_s));
}

// Ids are outside input: those the settings would fold into one key ("/"
// runs, a trailing "/") and one that names a shortcut of Paneo's own keep
// shortcuts of their own, and Paneo's stays as it was.
TEST_F(LayoutStoreTest, EveryLayoutIdKeepsShortcutsOfItsOwn)
{
    const Shortcut paneoOwn = shiftCommandSpace;
    // Paneo's own shortcut is written under the raw settings key, the same form the
    // earlier-version entries use further down.
    settings().setValue(u"KeyboardShortcuts_toggleWidget"_s, QString::fromUtf8(paneoOwn.toJsonText()));
    // X/Y, X//Y and X/Y/ fold into one settings key, and toggleWidget is the name of Paneo's own
    // shortcut.
    const QList<QByteArray> hostileIds = {"X/Y", "X//Y", "X/Y/", "toggleWidget"};
    QByteArray file = "[";
    for (qsizetype i = 0; i < hostileIds.size(); ++i) {
        // Key code 18 + i gives each layout a shortcut no other layout of the file holds.
        const Shortcut global(18 + i, control | option);
        const Layout::LocalShortcut local(18 + i, command);
        // The first element gets no leading comma.
        file += (i ? "," : "") + fileElement(hostileIds.at(i), int(i), global.toJsonText(), local.toJsonText());
    }
    writeFile(files.filePath(u"ids.paneo"_s), file + "]");

    ASSERT_EQ(store->importExport().importLayouts(files.filePath(u"ids.paneo"_s), false), ImportResult::Imported);

    EXPECT_TRUE(prompter->shortcutProblems.isEmpty()) << prompter->shortcutProblems.join(u'\n').toStdString();
    for (qsizetype i = 0; i < hostileIds.size(); ++i) {
        const QString id = QString::fromUtf8(hostileIds.at(i));
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(globalShortcut(id), Shortcut(18 + i, control | option));
        EXPECT_EQ(localShortcut(id), Layout::LocalShortcut(18 + i, command));
    }
    // Paneo's shortcut stays, and no in-app shortcut appears under its name, so the layout's is
    // not stored under the bare id.
    EXPECT_EQ(KeyboardShortcuts::getShortcut(KeyboardShortcuts::Name(u"toggleWidget"_s)), paneoOwn);
    EXPECT_FALSE(LocalKeyboardShortcuts::getShortcut(LocalKeyboardShortcuts::Name(u"toggleWidget"_s)));
}

// One press runs one action: a global shortcut that an earlier layout of the
// file or one of Paneo's own actions holds is left out and said, the layout
// kept; an in-app shortcut on a key that does not exist is treated as a global
// one is.
TEST_F(LayoutStoreTest, ImportLeavesOutTakenGlobalShortcutsAndInAppOnesWithoutAKey)
{
    // Paneo holds this combination, which THIRD also asks for.
    settings().setValue(u"KeyboardShortcuts_toggleWidget"_s, QString::fromUtf8(shiftCommandSpace.toJsonText()));
    // The key code is the largest qint64.
    const QByteArray impossible = R"({"carbonModifiers":256,"carbonKeyCode":9223372036854775807})";
    writeFile(files.filePath(u"taken.paneo"_s),
              "[" + fileElement("FIRST", 0, controlOptionLeft.toJsonText()) + ","
                  + fileElement("SECOND", 1, controlOptionLeft.toJsonText()) + ","
                  + fileElement("THIRD", 2, shiftCommandSpace.toJsonText()) + ","
                  + fileElement("FOURTH", 3, {}, impossible) + "]");

    ASSERT_EQ(store->importExport().importLayouts(files.filePath(u"taken.paneo"_s), false), ImportResult::Imported);

    // Leaving out a shortcut never leaves out its layout.
    ASSERT_EQ(store->layouts().size(), 4) << "every layout is kept";
    EXPECT_EQ(globalShortcut(u"FIRST"_s), controlOptionLeft);
    for (const QString &id : {u"SECOND"_s, u"THIRD"_s})
        EXPECT_FALSE(globalShortcut(id)) << id.toStdString();
    EXPECT_FALSE(localShortcut(u"FOURTH"_s));
    // Only FIRST keeps any shortcut; SECOND lost its own and THIRD and FOURTH had only the one
    // each lost.
    for (const Layout &stored : store->layouts())
        EXPECT_TRUE(stored.id == u"FIRST"_s || !(stored.shortcut || stored.localShortcut)) << stored.id.toStdString();
    const QString problems = prompter->shortcutProblems.join(u'\n');
    ASSERT_EQ(prompter->shortcutProblems.size(), 3) << problems.toStdString();
    // Problems come in file order, each naming its layout by 1-based place.
    EXPECT_TRUE(prompter->shortcutProblems.at(0).startsWith(u"Layout 2"_s) && problems.contains(u"layout 1 already uses it"_s))
        << problems.toStdString();
    EXPECT_TRUE(prompter->shortcutProblems.at(1).startsWith(u"Layout 3"_s) && problems.contains(u"Paneo already uses it"_s))
        << problems.toStdString();
    EXPECT_TRUE(prompter->shortcutProblems.at(2).startsWith(u"Layout 4, in-app shortcut with key code 9223372036854775807"_s))
        << problems.toStdString();
    // No replacement character: the message text is built without broken characters, even for the
    // huge key code.
    EXPECT_FALSE(problems.contains(QChar::ReplacementCharacter)) << problems.toStdString();
}

// A settings file of an earlier version kept layout shortcuts under the bare
// id. Each layout's moves to its name and keeps working; an entry under an id
// that holds something else than the layout (the shortcut of another layout
// whose id folds into the same key, or of Paneo itself) is not moved from.
TEST_F(LayoutStoreTest, ShortcutsStoredUnderBareIdsMoveToTheLayoutsNames)
{
    const QString uuid = u"6F1D8C7A-3B2E-4C59-9A1E-2D4B7C8E9F01"_s;
    Layout plain = layout(uuid, {0, 0}, {0, 0}, 4, 1);
    plain.shortcut = commandK;
    plain.localShortcut = digitOne;
    Layout slash = layout(u"X/Y"_s, {1, 0}, {1, 0}, 4, 1);
    slash.shortcut = Shortcut(19, control | option);
    Layout doubled = layout(u"X//Y"_s, {2, 0}, {2, 0}, 4, 1);
    doubled.shortcut = Shortcut(20, control | option);
    Layout named = layout(u"maximize"_s, {3, 0}, {3, 0}, 4, 1);
    named.shortcut = controlOptionLeft;
    Layout paneoNamed = layout(u"center"_s, {0, 0}, {1, 0}, 4, 1);
    paneoNamed.shortcut = Shortcut(21, control | option);
    // The old store is destroyed first, so the next store is built from the settings written
    // below.
    store.reset();
    settings().clear();
    {
        // The block ends before the new store is built, and destroying this QSettings writes the
        // entries to the file.
        QSettings old = settings();
        QString error;
        old.setValue(LayoutStore::storageKey, *Layout::encodeList({plain, slash, doubled, named, paneoNamed}, &error));
        old.setValue(u"KeyboardShortcuts_"_s + uuid, QString::fromUtf8(commandK.toJsonText()));
        old.setValue(u"LocalKeyboardShortcuts_"_s + uuid, QString::fromUtf8(digitOne.toJsonText()));
        // The last of the two folded ids written wins the one key they share.
        old.setValue(u"KeyboardShortcuts_X/Y"_s, QString::fromUtf8(doubled.shortcut->toJsonText()));
        old.setValue(u"KeyboardShortcuts_maximize"_s, QString::fromUtf8(controlOptionLeft.toJsonText()));
        // The user recorded Paneo's own shortcut after the layout took it.
        old.setValue(u"KeyboardShortcuts_center"_s, QString::fromUtf8(shiftCommandSpace.toJsonText()));
    }

    store = std::make_unique<LayoutStore>(std::make_unique<ScriptedPrompter>());

    EXPECT_EQ(globalShortcut(uuid), commandK);
    EXPECT_EQ(localShortcut(uuid), digitOne);
    // Each layout gets its own shortcut from the stored list, whatever the shared bare key holds.
    EXPECT_EQ(globalShortcut(u"X/Y"_s), slash.shortcut);
    EXPECT_EQ(globalShortcut(u"X//Y"_s), doubled.shortcut);
    EXPECT_EQ(globalShortcut(u"maximize"_s), controlOptionLeft);
    EXPECT_EQ(globalShortcut(u"center"_s), paneoNamed.shortcut);
    const QStringList keys = settings().allKeys();
    // The bare keys whose entry matched the layout are removed; KeyboardShortcuts_center is not in
    // this list.
    for (const QString &gone : QStringList{u"KeyboardShortcuts_"_s + uuid, u"LocalKeyboardShortcuts_"_s + uuid,
                                           u"KeyboardShortcuts_X/Y"_s, u"KeyboardShortcuts_maximize"_s})
        EXPECT_FALSE(keys.contains(gone)) << gone.toStdString();
    // The entry under center held Paneo's own shortcut, so the migration left it in place.
    EXPECT_EQ(KeyboardShortcuts::getShortcut(KeyboardShortcuts::Name(u"center"_s)), shiftCommandSpace)
        << "Paneo's own shortcut stays";

    // Once moved, an entry under a bare id is nobody's business of the store's.
    settings().setValue(u"KeyboardShortcuts_"_s + uuid, QString::fromUtf8(shiftCommandSpace.toJsonText()));
    // Reloading does not migrate again: the layout keeps commandK and the bare-id entry stays.
    store->load(true);
    EXPECT_EQ(globalShortcut(uuid), commandK);
    EXPECT_TRUE(settings().contains(u"KeyboardShortcuts_"_s + uuid));
}

} // namespace
