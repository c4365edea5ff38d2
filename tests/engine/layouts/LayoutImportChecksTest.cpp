// What the layout store accepts from a layouts file and from its own stored
// list: only grids the steppers can make, with messages in proper English,
// and a log that says what became of an import.
#include "LogCapture.h"
#include "layouts/LayoutImportPrompter.h"
#include "layouts/LayoutStore.h"
#include <SettingsFile.h>

#include <QFile>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using paneo::Layout;
using paneo::LayoutStore;
using ImportResult = paneo::LayoutImporterExporter::ImportResult;

namespace {

struct AnsweringPrompter : paneo::LayoutImportPrompter {
    bool acceptsOverwrite = true;
    QStringList failures;

    Confirmation confirmImport(bool) override { return {acceptsOverwrite, false}; }
    bool showImportSuccess() override { return false; }
    void showImportFailure(const QString &reason) override { failures.append(reason); }
    void showShortcutProblems(const QStringList &) override {}
    std::optional<QString> chooseExportFile() override { return std::nullopt; }
};

QSettings settings()
{
    return QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
}

QByteArray layoutJson(const char *id, const QByteArray &maxCell, const QByteArray &columns, const QByteArray &rows)
{
    return "{\"id\":\"" + QByteArray(id) + "\",\"minIndexPath\":{\"indexes\":[0,0]},\"maxIndexPath\":{\"indexes\":"
        + maxCell + "},\"columns\":" + columns + ",\"rows\":" + rows + ",\"updatedDate\":1}";
}

class LayoutImportChecksTest : public testing::Test
{
protected:
    void SetUp() override
    {
        settings().clear();
        auto answering = std::make_unique<AnsweringPrompter>();
        prompter = answering.get();
        store = std::make_unique<LayoutStore>(std::move(answering));
    }

    QString writeFile(const QByteArray &json)
    {
        const QString path = files.filePath(u"layouts.paneo"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
        return path;
    }

    QTemporaryDir files;
    AnsweringPrompter *prompter = nullptr;
    std::unique_ptr<LayoutStore> store;
};

} // namespace

TEST_F(LayoutImportChecksTest, GridsTheStepperCannotMakeAreRefused)
{
    const struct {
        const char *name;
        QByteArray layout;
        QString reason;
    } cases[] = {
        {"the largest 64-bit grid", layoutJson("A", "[9223372036854775806,0]", "9223372036854775807", "1"),
         u"the grid has 9223372036854775807 columns and 1 row; it can have at most 20 of each"_s},
        {"one column too many", layoutJson("B", "[0,0]", "21", "4"),
         u"the grid has 21 columns and 4 rows; it can have at most 20 of each"_s},
        {"one row too many", layoutJson("C", "[0,0]", "1", "21"),
         u"the grid has 1 column and 21 rows; it can have at most 20 of each"_s},
        {"no columns", layoutJson("D", "[0,0]", "0", "1"),
         u"the grid has 0 columns and 1 row; it needs at least one of each"_s},
        {"a cell outside", layoutJson("E", "[1,1]", "1", "2"), u"its cells lie outside its grid of 1 column and 2 rows"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompter->failures.clear();
        EXPECT_EQ(store->importExport().importLayouts(writeFile("[" + c.layout + "]"), false), ImportResult::Invalid);
        ASSERT_EQ(prompter->failures.size(), 1);
        EXPECT_TRUE(prompter->failures.first().endsWith(u"layout 1: "_s + c.reason + u"."_s))
            << prompter->failures.first().toStdString();
    }
    EXPECT_FALSE(settings().contains(LayoutStore::storageKey));

    EXPECT_EQ(store->importExport().importLayouts(writeFile("[" + layoutJson("F", "[19,19]", "20", "20") + "]"), false),
              ImportResult::Imported)
        << "the largest grid the steppers make";
}

TEST_F(LayoutImportChecksTest, AStoredListIsCheckedTheSameWayOnLoad)
{
    const QByteArray stored = "[" + layoutJson("HUGE", "[0,0]", "9223372036854775807", "9223372036854775807") + ","
        + layoutJson("GOOD", "[1,1]", "2", "2") + "]";
    settings().setValue(LayoutStore::storageKey, stored);

    store->load(true);
    ASSERT_EQ(store->layouts().size(), 1);
    EXPECT_EQ(store->layouts().first().id, u"GOOD"_s);
    EXPECT_EQ(settings().value(LayoutStore::backupKey).toByteArray(), stored) << "nothing is lost";
}

TEST_F(LayoutImportChecksTest, TheLogSaysWhatBecameOfAnImport)
{
    QLoggingCategory::setFilterRules(u"paneo.*.debug=true"_s); // off unless asked for
    const QString path = writeFile("[" + layoutJson("A", "[0,0]", "2", "2") + "]");
    ASSERT_EQ(store->importExport().importLayouts(path, false), ImportResult::Imported);
    {
        paneo::test::LogCapture log("paneo.engine.layouts");
        prompter->acceptsOverwrite = false;
        EXPECT_EQ(store->importExport().importLayouts(path, false), ImportResult::Declined);
        EXPECT_FALSE(log.contains(u"were imported"_s));
        EXPECT_TRUE(log.contains(u"was cancelled; the current layouts were kept"_s));
    }
    paneo::test::LogCapture log("paneo.engine.layouts");
    prompter->acceptsOverwrite = true;
    EXPECT_EQ(store->importExport().importLayouts(path, false), ImportResult::Imported);
    EXPECT_TRUE(log.contains(u"User layouts were imported from "_s));
}

// Shortcuts are stored under the layout id in UTF-8, which has no lone
// surrogates: such ids would all become "X?" there and share one entry.
TEST_F(LayoutImportChecksTest, IdsThatAreNotValidUnicodeAreRefused)
{
    const QByteArray shortcut = R"(,"shortcut":{"carbonKeyCode":40,"carbonModifiers":256}})";
    QByteArray first = layoutJson("X\\ud800", "[0,0]", "2", "2");
    QByteArray second = layoutJson("X\\udbff", "[1,1]", "2", "2");
    first.chop(1);
    second.chop(1);
    const QString path = writeFile("[" + first + shortcut + "," + second + shortcut + "]");

    EXPECT_EQ(store->importExport().importLayouts(path, false), ImportResult::Invalid);
    ASSERT_EQ(prompter->failures.size(), 1);
    EXPECT_TRUE(prompter->failures.first().endsWith(u"layout 1: \"id\" is not valid Unicode text."_s))
        << prompter->failures.first().toStdString();
    EXPECT_FALSE(settings().contains(LayoutStore::storageKey)) << "nothing is stored";
    EXPECT_TRUE(settings().allKeys().filter(u"KeyboardShortcuts_"_s).isEmpty());
}
