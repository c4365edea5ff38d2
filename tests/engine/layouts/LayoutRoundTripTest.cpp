// Every store Paneo keeps exports a file that imports back: the largest store,
// of the widest layouts, round-trips byte for byte, and the import's cap is
// what such an export needs (a file beyond it, or one with more layouts than a
// store keeps, is refused).

#include "layouts/LayoutImportPrompter.h"
#include "layouts/LayoutStore.h"

#include <SettingsFile.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using paneo::Layout;
using paneo::LayoutImporterExporter;
using paneo::LayoutStore;
using ImportResult = LayoutImporterExporter::ImportResult;

namespace {

struct AcceptingPrompter : paneo::LayoutImportPrompter {
    QStringList failures;

    Confirmation confirmImport(bool) override { return {true, false}; }
    bool showImportSuccess() override { return false; }
    void showImportFailure(const QString &reason) override { failures.append(reason); }
    void showShortcutProblems(const QStringList &) override {}
    std::optional<QString> chooseExportFile() override { return std::nullopt; }
};

// Control characters that JSON writes as six bytes each (\u0001, not \n).
const QString sixByteCharacters = [] {
    QString characters;
    for (char16_t c = 1; c < 0x20; ++c) {
        if (!QStringView(u"\b\t\n\f\r").contains(QChar(c)))
            characters.append(QChar(c));
    }
    return characters;
}();

// As wide as a layout an import keeps: the longest id of six-byte characters
// (the number in its last four), two-digit cells, the longest date.
Layout widest(int number)
{
    Layout layout;
    layout.id = QString(Layout::maximumIdLength - 4, sixByteCharacters.front());
    for (int digit = 0, rest = number; digit < 4; ++digit, rest /= int(sixByteCharacters.size()))
        layout.id.append(sixByteCharacters.at(rest % sixByteCharacters.size()));
    layout.columns = layout.rows = 20;
    layout.minIndexPath = {10 + number % 10, 10};
    layout.maxIndexPath = {19, 19};
    layout.updatedDate = -2.2250738585072014e-308;
    return layout;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray storedBytes()
{
    return QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat).value(LayoutStore::storageKey).toByteArray();
}

class LayoutRoundTripTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(paneo::platform::settingsFilePath());
        auto accepting = std::make_unique<AcceptingPrompter>();
        prompter = accepting.get();
        store = std::make_unique<LayoutStore>(std::move(accepting));
        ASSERT_TRUE(files.isValid());
    }

    QTemporaryDir files;
    AcceptingPrompter *prompter = nullptr;
    std::unique_ptr<LayoutStore> store;
};

TEST_F(LayoutRoundTripTest, TheLargestStoreExportsAFileThatImportsBackByteForByte)
{
    QList<Layout> layouts;
    for (int i = 0; i < LayoutImporterExporter::maximumLayouts; ++i)
        layouts.append(widest(i));
    ASSERT_TRUE(store->store(layouts, true));
    ASSERT_EQ(store->layouts().size(), LayoutImporterExporter::maximumLayouts);
    const QString exported = files.filePath(u"largest.paneo"_s);
    ASSERT_TRUE(store->saveLayouts(exported));
    const QByteArray bytes = readFile(exported);
    EXPECT_LE(bytes.size(), LayoutImporterExporter::maximumFileSize());
    EXPECT_GT(bytes.size(), LayoutImporterExporter::maximumFileSize() * 3 / 4)
        << "the cap is what the widest layouts need, shortcuts included, not far more";

    store->clearAll(true);
    ASSERT_TRUE(store->layouts().isEmpty());
    EXPECT_EQ(store->importExport().importLayouts(exported, false), ImportResult::Imported)
        << qPrintable(prompter->failures.join(u'\n'));
    EXPECT_EQ(storedBytes(), bytes) << "the store holds the file's bytes";
    const QString again = files.filePath(u"again.paneo"_s);
    ASSERT_TRUE(store->saveLayouts(again));
    EXPECT_EQ(readFile(again), bytes) << "and exports them again";

    // A new layout beyond what a store keeps is not added: the next export still imports.
    Layout another = widest(0);
    another.id = Layout::newId();
    another.columns = another.rows = 3;
    another.minIndexPath = another.maxIndexPath = {1, 1};
    store->add(another);
    EXPECT_EQ(store->layouts().size(), LayoutImporterExporter::maximumLayouts);
}

TEST_F(LayoutRoundTripTest, AFileWithMoreLayoutsThanAStoreKeepsIsRefused)
{
    QList<Layout> layouts;
    for (int i = 0; i <= LayoutImporterExporter::maximumLayouts; ++i) {
        Layout layout;
        layout.id = QString::number(i);
        layout.columns = layout.rows = 2;
        layouts.append(layout);
    }
    const QString path = files.filePath(u"too-many.paneo"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Layout::encodeList(layouts, nullptr).value());
    file.close();
    ASSERT_LE(file.size(), LayoutImporterExporter::maximumFileSize());

    EXPECT_EQ(store->importExport().importLayouts(path, false), ImportResult::TooLarge);
    ASSERT_EQ(prompter->failures.size(), 1);
    EXPECT_TRUE(prompter->failures.first().contains(u"at most %1"_s.arg(LayoutImporterExporter::maximumLayouts)))
        << qPrintable(prompter->failures.first());
    EXPECT_TRUE(store->layouts().isEmpty());
}

TEST_F(LayoutRoundTripTest, AnIdLongerThanPaneoKeepsGetsANewOne)
{
    Layout layout;
    layout.id = QString(Layout::maximumIdLength + 1, u'x');
    layout.columns = layout.rows = 2;
    ImportResult failure = ImportResult::Imported;
    QString reason;
    const auto parsed = LayoutImporterExporter::parseLayouts(Layout::encodeList({layout}, nullptr).value(),
                                                             u"long.paneo"_s, &failure, &reason);
    ASSERT_TRUE(parsed) << qPrintable(reason);
    EXPECT_NE(parsed->first().id, layout.id);
    EXPECT_LE(parsed->first().id.size(), Layout::maximumIdLength);
}

} // namespace
