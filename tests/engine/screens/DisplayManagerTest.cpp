// Per-display grid configurations: the first run, unreadable entries, damaged
// stored values, updates, displays coming and going, and reset.

#include "config/AppSettingsStream.h"
#include "Bookmark.h"
#include "LogCapture.h"
#include "screens/DisplayManager.h"
#include <SettingsFile.h>

#include <QSettings>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo;

namespace {

// An update that sets only what the lambda names.
template<typename Fill>
DisplayManager::Update update(Fill &&fill)
{
    DisplayManager::Update result;
    fill(result);
    return result;
}

Display display(quint32 id, const QString &uuid, const QRectF &rect)
{
    return {id, uuid, u"27.0\""_s, rect, id == 1, false, u"27.0\""_s};
}

class DisplayManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        settings.reset();
        displays = {display(1, u"A"_s, {0, 0, 1280, 800}), display(2, u"B"_s, {1280, 0, 1280, 800})};
    }

    std::unique_ptr<DisplayManager> makeManager()
    {
        return std::make_unique<DisplayManager>(&settings, DisplayManager::Source{[this] { return displays; }, {}});
    }

    AppSettingsStream::DisplayConfigurations stored() const { return settings.displayConfiguration().value_or(AppSettingsStream::DisplayConfigurations{}); }

    DisplayConfiguration storedConfiguration(const QString &uuid) const
    {
        return DisplayConfiguration::fromData(stored().value(uuid)).value_or(DisplayConfiguration{0, 0, 0, false, 0, {}});
    }

    // The settings file as another program (or a crash mid-write) leaves it.
    static QSettings rawSettings() { return QSettings(platform::settingsFilePath(), QSettings::IniFormat); }

    AppSettingsStream settings;
    QList<Display> displays;
};

} // namespace

TEST_F(DisplayManagerTest, firstRunTakesTheGlobalGrid)
{
    settings.setColumns(6);
    settings.setRows(3);
    settings.setGap(10);
    const auto manager = makeManager();
    const DisplayConfiguration expected{6, 3, 10, false, 190, std::nullopt};
    EXPECT_EQ(stored().size(), 2);
    EXPECT_EQ(storedConfiguration(u"A"_s), expected);
    EXPECT_EQ(storedConfiguration(u"B"_s), expected);
    ASSERT_TRUE(manager->displaysState());
    EXPECT_EQ(manager->displaysState()->size(), 2);
}

TEST_F(DisplayManagerTest, unreadableEntriesAreKeptUntilTheirDisplayIsConfigured)
{
    const QByteArray foreign = R"({"columns":40,"rows":4,"gap":0})";
    settings.setDisplayConfiguration(AppSettingsStream::DisplayConfigurations{
        {u"A"_s, "garbage"},
        {u"B"_s, *DisplayConfiguration{5, 5, 2, false, 190, {}}.encoded()},
        {u"unplugged"_s, foreign},
    });
    const auto manager = makeManager();
    // A is connected: its unreadable entry gives way to the default.
    EXPECT_EQ(storedConfiguration(u"A"_s), DisplayConfiguration{});
    EXPECT_EQ(storedConfiguration(u"B"_s), (DisplayConfiguration{5, 5, 2, false, 190, {}}));
    EXPECT_EQ(stored().value(u"unplugged"_s), foreign);

    manager->updateConfiguration(update([&](auto &u) { u.gap = 8; }), 1);
    EXPECT_EQ(storedConfiguration(u"B"_s), (DisplayConfiguration{5, 5, 8, false, 190, {}}));
    EXPECT_EQ(stored().value(u"unplugged"_s), foreign);
    EXPECT_FALSE(manager->currentConfiguration().contains(u"unplugged"_s));
}

TEST_F(DisplayManagerTest, updatesChangeOnlyWhatTheyName)
{
    const auto manager = makeManager();
    QTemporaryDir dir;
    const QString picture = dir.filePath(u"picture.png"_s);
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("png");
    file.close();

    manager->updateConfiguration(update([&](auto &u) { u.columns = 7; u.rows = 2; }), 0);
    manager->updateConfiguration(update([&](auto &u) { u.imageURL = QUrl::fromLocalFile(picture); }), 0);
    manager->updateConfiguration(update([&](auto &u) { u.gap = 12; }), 0);
    DisplayConfiguration a = storedConfiguration(u"A"_s);
    EXPECT_EQ(a.columns, 7);
    EXPECT_EQ(a.rows, 2);
    EXPECT_EQ(a.gap, 12);
    ASSERT_TRUE(a.bookmarkData);
    const auto target = Bookmark::fromData(*a.bookmarkData, false)->resolve();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->url, QUrl::fromLocalFile(QFileInfo(picture).canonicalFilePath()));

    // A location that is no file keeps the picture.
    manager->updateConfiguration(update([&](auto &u) { u.imageURL = QUrl(u"https://example.com/a.png"_s); }), 0);
    EXPECT_EQ(storedConfiguration(u"A"_s).bookmarkData, a.bookmarkData);

    manager->setImage(std::nullopt, 0);
    EXPECT_FALSE(storedConfiguration(u"A"_s).bookmarkData);

    // Removing a picture that is not there writes an equal dictionary: nothing is published.
    QSignalSpy changes(&settings, &AppSettingsStream::objectDidChange);
    manager->setImage(std::nullopt, 1);
    EXPECT_EQ(changes.count(), 0);

    // Indexes of displays that are gone are ignored.
    const auto before = stored();
    QSignalSpy selected(manager.get(), &DisplayManager::configuration);
    for (int index : {-1, 2, 100}) {
        manager->updateConfiguration(update([&](auto &u) { u.columns = 3; }), index);
        manager->setImage(std::nullopt, index);
        manager->selectDisplay(index);
    }
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(selected.count(), 0);

    manager->selectDisplay(1);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][1].value<Display>().uuid, u"B"_s);
    EXPECT_EQ(selected[0][0].value<std::optional<DisplayConfiguration>>(), DisplayConfiguration{});
}

TEST_F(DisplayManagerTest, followsDisplaysComingAndGoing)
{
    test::LogCapture log("paneo.engine.screens");
    const auto manager = makeManager();
    QSignalSpy overviews(manager.get(), &DisplayManager::displaysStateChanged);

    displays.append(display(3, u"C"_s, {2560, 0, 1280, 800}));
    manager->handleReconfiguration();
    EXPECT_TRUE(log.contains(u"Monitor added"_s));
    EXPECT_EQ(manager->displays().size(), 3);
    EXPECT_EQ(storedConfiguration(u"C"_s), DisplayConfiguration{});
    EXPECT_EQ(overviews.count(), 1);

    displays.removeLast();
    manager->handleReconfiguration();
    EXPECT_TRUE(log.contains(u"Monitor removed"_s));
    EXPECT_EQ(manager->displays().size(), 2);
    EXPECT_TRUE(stored().contains(u"C"_s));

    // Two displays showing the same picture.
    displays[1].rect = displays[0].rect;
    manager->handleReconfiguration();
    EXPECT_TRUE(log.contains(u"Monitor mirrored or unmirrored"_s));
    EXPECT_EQ(overviews.count(), 3);
}

TEST_F(DisplayManagerTest, resetRebuildsFromTheConnectedDisplays)
{
    settings.setDisplayConfiguration(AppSettingsStream::DisplayConfigurations{
        {u"old"_s, *DisplayConfiguration{9, 9, 9, false, 190, {}}.encoded()}, {u"bad"_s, "x"}});
    const auto manager = makeManager();
    manager->updateConfiguration(update([&](auto &u) { u.columns = 9; }), 0);
    settings.reset();
    EXPECT_EQ(stored().keys(), (QList<QString>{u"A"_s, u"B"_s}));
    EXPECT_EQ(storedConfiguration(u"A"_s), DisplayConfiguration{});
}

// A damaged stored map loses only what is damaged, and the damaged text is
// kept aside before anything replaces it.
TEST_F(DisplayManagerTest, aDamagedStoredMapKeepsItsReadableEntriesAndACopy)
{
    const DisplayConfiguration wide{12, 3, 0, false, 190, {}};
    const DisplayConfiguration small{8, 2, 0, false, 190, {}};
    const QString a = QString::fromLatin1(wide.encoded()->toBase64());
    const QString b = QString::fromLatin1(small.encoded()->toBase64());
    const struct {
        const char *name;
        QString text;
        DisplayConfiguration expectedB;
    } cases[] = {
        {"one byte short", u"{\"A\":\""_s + a + u"\",\"B\":\""_s + b + u"\""_s, small},
        {"an entry that is no Base64 text", u"{\"A\":\""_s + a + u"\",\"B\":12}"_s, DisplayConfiguration{}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        settings.reset();
        rawSettings().setValue(u"displayConfiguration"_s, c.text);

        const auto manager = makeManager();
        EXPECT_EQ(manager->currentConfiguration().value(u"A"_s), wide);
        EXPECT_EQ(manager->currentConfiguration().value(u"B"_s), c.expectedB);
        manager->updateConfiguration(update([&](auto &u) { u.gap = 4; }), 0);
        EXPECT_EQ(storedConfiguration(u"A"_s), (DisplayConfiguration{12, 3, 4, false, 190, {}}));
        EXPECT_EQ(rawSettings().value(QLatin1StringView(AppSettingsStream::displayConfigurationBackupKey)).toString(),
                  c.text);
    }
}

// The global grid settings seed every display's configuration: a number there
// that the configuration's decoder would refuse gives way to the default.
TEST_F(DisplayManagerTest, gridSettingsOutsideTheStepperRangeSeedTheDefaults)
{
    const struct {
        const char *key;
        const char *value;
    } cases[] = {
        {"columns", "0"},
        {"columns", "21"},
        {"rows", "-5"},
        {"rows", "-9223372036854775808"},
        {"gap", "-1"},
        {"gap", "73"},
        {"gap", "2147483647"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        settings.reset();
        rawSettings().setValue(QString::fromLatin1(c.key), QString::fromLatin1(c.value));

        const auto manager = makeManager();
        ASSERT_EQ(stored().size(), 2);
        EXPECT_EQ(DisplayConfiguration::fromData(stored().value(u"A"_s)), DisplayConfiguration{})
            << "what is stored reads back";
    }
}
