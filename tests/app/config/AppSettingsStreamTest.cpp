// The settings stream: stored keys and their defaults, which changes are
// published, reset, and the autostart entry it follows.

#include "config/AppSettingsStream.h"
#include <LogCapture.h>
#include <SettingsFile.h>
#include <WaitUntil.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using paneo::AppSettingsKey;
using paneo::AppSettingsStream;
using paneo::ContentMode;
using paneo::UpdateChannel;
using paneo::test::waitUntil;

namespace {

class AppSettingsStreamTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(paneo::platform::settingsFilePath());
        settings = std::make_unique<AppSettingsStream>();
        spy = std::make_unique<QSignalSpy>(settings.get(), &AppSettingsStream::objectDidChange);
    }

    QList<AppSettingsKey> published() const
    {
        QList<AppSettingsKey> keys;
        for (const QList<QVariant> &arguments : *spy) {
            EXPECT_EQ(arguments.at(1).value<AppSettingsStream *>(), settings.get());
            keys.append(arguments.at(0).value<AppSettingsKey>());
        }
        return keys;
    }

    static QSettings domain() { return QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat); }

    std::unique_ptr<AppSettingsStream> settings;
    std::unique_ptr<QSignalSpy> spy;
};

TEST(AppSettingsKeyTest, RawValuesAreTheCaseNames)
{
    EXPECT_EQ(paneo::rawValue(AppSettingsKey::all), u"all"_s);
    EXPECT_EQ(paneo::rawValue(AppSettingsKey::osd), u"osd"_s);
    EXPECT_EQ(paneo::rawValue(AppSettingsKey::contentMode), u"contentMode"_s);
    for (int i = 0; i <= int(AppSettingsKey::contentMode); ++i)
        EXPECT_EQ(paneo::appSettingsKey(paneo::rawValue(AppSettingsKey(i))), AppSettingsKey(i));
    for (const QString &text : {u""_s, u"showOSD"_s, u"Columns"_s, u"columns "_s})
        EXPECT_FALSE(paneo::appSettingsKey(text)) << qPrintable(text);
}

TEST_F(AppSettingsStreamTest, FreshSettingsReadTheirDefaults)
{
    EXPECT_TRUE(settings->restoreFrame());
    EXPECT_EQ(settings->updateChannel(), UpdateChannel::defaultChannel);
    EXPECT_TRUE(settings->firstLaunch());
    EXPECT_EQ(settings->contentMode(), ContentMode::grid);
    EXPECT_EQ(settings->gap(), 0);
    EXPECT_EQ(settings->columns(), 4);
    EXPECT_EQ(settings->rows(), 4);
    EXPECT_FALSE(settings->reduceAnimations());
    EXPECT_TRUE(settings->showDock());
    EXPECT_TRUE(settings->showWallpaper());
    EXPECT_FALSE(settings->launchAtLogin());
    EXPECT_FALSE(settings->recordMode());
    EXPECT_FALSE(settings->showCurrentScreen());
    EXPECT_TRUE(settings->dimmInactiveScreens());
    EXPECT_FALSE(settings->hideMenuBarIcon());
    EXPECT_TRUE(settings->windowFollowsMouse());
    EXPECT_FALSE(settings->iCloudPreferences());
    EXPECT_TRUE(settings->frontMostWindow());
    EXPECT_FALSE(settings->showCloudAlertSuppressed());
    EXPECT_FALSE(settings->showAppReviewAlertSuppressed());
    EXPECT_TRUE(settings->showOSD());
    EXPECT_FALSE(settings->displayConfiguration());
    EXPECT_TRUE(settings->syncFolder().isEmpty());
    EXPECT_TRUE(published().isEmpty());

    const QHash<AppSettingsKey, bool> synced = {
        {AppSettingsKey::reduceAnimations, false}, {AppSettingsKey::showDock, true},
        {AppSettingsKey::showWallpaper, true},     {AppSettingsKey::showCurrentScreen, false},
        {AppSettingsKey::dimmInactiveScreens, true}, {AppSettingsKey::hideMenuBarIcon, false},
        {AppSettingsKey::windowFollowsMouse, true}, {AppSettingsKey::showLayouts, false},
        {AppSettingsKey::frontMostWindow, true},   {AppSettingsKey::osd, true},
        {AppSettingsKey::restoreFrame, true},
    };
    EXPECT_EQ(AppSettingsStream::keysAndValuesToBeSynced(), synced);
}

TEST_F(AppSettingsStreamTest, OnlyItsOwnChangesArePublished)
{
    using Configurations = AppSettingsStream::DisplayConfigurations;
    struct Case {
        const char *what;
        std::function<void(AppSettingsStream &)> write;
        QList<AppSettingsKey> expected;
    };
    const QList<Case> cases = {
        {"same columns", [](auto &s) { s.setColumns(4); }, {}},
        {"new columns", [](auto &s) { s.setColumns(6); }, {AppSettingsKey::columns}},
        {"same rows", [](auto &s) { s.setRows(4); }, {}},
        {"new rows", [](auto &s) { s.setRows(2); }, {AppSettingsKey::rows}},
        {"new gap", [](auto &s) { s.setGap(12); }, {}},
        {"a plain setting", [](auto &s) { s.setShowDock(false); }, {}},
        {"update channel", [](auto &s) { s.setUpdateChannel(UpdateChannel::beta); }, {}},
        {"sync on", [](auto &s) { s.setICloudPreferences(true); }, {AppSettingsKey::iCloudPreferences}},
        {"sync on again", [](auto &s) { s.setICloudPreferences(true); }, {}},
        {"sync off", [](auto &s) { s.setICloudPreferences(false); }, {AppSettingsKey::iCloudPreferences}},
        {"displays: none to none", [](auto &s) { s.setDisplayConfiguration(std::nullopt); }, {}},
        {"displays: none to empty", [](auto &s) { s.setDisplayConfiguration(Configurations{}); },
         {AppSettingsKey::displayConfiguration}},
        {"displays: one display",
         [](auto &s) { s.setDisplayConfiguration(Configurations{{u"UUID-1"_s, "{\"columns\":3}"}}); },
         {AppSettingsKey::displayConfiguration}},
        {"displays: equal",
         [](auto &s) { s.setDisplayConfiguration(Configurations{{u"UUID-1"_s, "{\"columns\":3}"}}); }, {}},
        {"displays: other bytes",
         [](auto &s) { s.setDisplayConfiguration(Configurations{{u"UUID-1"_s, "{\"columns\":5}"}}); },
         {AppSettingsKey::displayConfiguration}},
        {"displays: removed", [](auto &s) { s.setDisplayConfiguration(std::nullopt); },
         {AppSettingsKey::displayConfiguration}},
        {"desktop reduces motion", [](auto &s) { s.setDesktopReducesMotion(true); },
         {AppSettingsKey::reduceAnimations}},
        {"desktop reduces motion again", [](auto &s) { s.setDesktopReducesMotion(true); }, {}},
        {"desktop animates", [](auto &s) { s.setDesktopReducesMotion(false); }, {AppSettingsKey::reduceAnimations}},
    };
    for (const Case &c : cases) {
        spy->clear();
        c.write(*settings);
        EXPECT_EQ(published(), c.expected) << c.what;
    }
    EXPECT_FALSE(settings->reduceAnimations());
}

TEST_F(AppSettingsStreamTest, MotionIsReducedByTheSettingOrTheDesktop)
{
    // Verifies the one answer animating views ask: either wish leaves animations out.
    struct Case {
        bool setting;
        bool desktop;
        bool reduced;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true},
                         Case{true, true, true}}) {
        settings->setReduceAnimations(c.setting);
        settings->setDesktopReducesMotion(c.desktop);
        EXPECT_EQ(settings->motionReduced(), c.reduced) << "setting " << c.setting << ", desktop " << c.desktop;
        EXPECT_EQ(settings->reduceAnimations(), c.setting) << "the stored setting is the user's alone";
    }
}

TEST_F(AppSettingsStreamTest, ValuesPersistUnderTheirKeys)
{
    const AppSettingsStream::DisplayConfigurations displays = {{u"A"_s, QByteArray("\0\xff", 2)}, {u"B"_s, {}}};
    settings->setContentMode(ContentMode::layouts);
    settings->setUpdateChannel(UpdateChannel::beta);
    settings->setShowOSD(false);
    settings->setGap(8);
    settings->setDisplayConfiguration(displays);

    const AppSettingsStream reread;
    EXPECT_EQ(reread.contentMode(), ContentMode::layouts);
    EXPECT_EQ(reread.updateChannel(), UpdateChannel::beta);
    EXPECT_FALSE(reread.showOSD());
    EXPECT_EQ(reread.gap(), 8);
    EXPECT_EQ(reread.displayConfiguration(), displays);
    EXPECT_EQ(domain().value(u"osd"_s).toBool(), false);
    EXPECT_EQ(domain().value(u"contentMode"_s).toInt(), 1);
}

TEST_F(AppSettingsStreamTest, UnknownStoredNumbersReadAsDefaults)
{
    {
        QSettings stored = domain();
        stored.setValue(u"contentMode"_s, 7);
        stored.setValue(u"updateChannel"_s, -1);
        stored.setValue(u"columns"_s, u"many"_s);
        stored.setValue(u"displayConfiguration"_s, u"not json"_s);
    }
    const AppSettingsStream reread;
    EXPECT_EQ(reread.contentMode(), ContentMode::grid);
    EXPECT_EQ(reread.updateChannel(), UpdateChannel::defaultChannel);
    EXPECT_EQ(reread.columns(), 4);
    EXPECT_EQ(reread.displayConfiguration(), std::nullopt);
}

// A stored value that reads as its default is said in the log, once per value
// however often it is read, and a file that is no settings file once too.
TEST_F(AppSettingsStreamTest, IgnoredValuesAreLoggedOncePerValue)
{
    struct Case {
        QByteArray line;
        QString name;
        int (AppSettingsStream::*read)() const;
        int fallback;
    };
    const Case cases[] = {
        {"columns=0", u"columns"_s, &AppSettingsStream::columns, 4},
        {"columns=100000", u"columns"_s, &AppSettingsStream::columns, 4},
        {"rows=1e23", u"rows"_s, &AppSettingsStream::rows, 4},
        {"gap=-10", u"gap"_s, &AppSettingsStream::gap, 0},
        {"gap=wide", u"gap"_s, &AppSettingsStream::gap, 0},
    };
    ASSERT_TRUE(QDir().mkpath(QFileInfo(paneo::platform::settingsFilePath()).absolutePath()));
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.line.toStdString());
        QFile file(paneo::platform::settingsFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[General]\n" + testCase.line + "\n");
        file.close();
        paneo::test::LogCapture log("paneo.app");
        const AppSettingsStream reread;
        EXPECT_EQ((reread.*testCase.read)(), testCase.fallback);
        EXPECT_EQ((reread.*testCase.read)(), testCase.fallback);
        EXPECT_EQ(log.count(u"Ignoring the stored "_s + testCase.name), 1) << log.lines().join(u'\n').toStdString();
    }

    QFile file(paneo::platform::settingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QRandomGenerator random(42);
    for (int i = 0; i < 4096; ++i)
        file.putChar(char(random.generate()));
    file.close();
    paneo::test::LogCapture log("paneo.app");
    const AppSettingsStream reread;
    EXPECT_EQ(reread.columns(), 4);
    EXPECT_EQ(log.count(u"it is not a settings file"_s), 1) << log.lines().join(u'\n').toStdString();
}

TEST_F(AppSettingsStreamTest, ResetRestoresDefaultsAndKeepsOtherData)
{
    QTemporaryDir folder;
    settings->setColumns(7);
    settings->setRestoreFrame(false);
    settings->setICloudPreferences(true);
    settings->setFirstLaunch(false);
    settings->setDisplayConfiguration(AppSettingsStream::DisplayConfigurations{{u"A"_s, "x"}});
    settings->setSyncFolder(folder.path());
    settings->setRecordMode(true);
    settings->markTooltipShown(u"__Tooltip__grid"_s);
    {
        QSettings stored = domain();
        stored.setValue(u"layouts"_s, QByteArray("[{\"id\":\"mine\"}]"));
        stored.setValue(u"LocalKeyboardShortcuts_mine"_s, u"{}"_s);
        stored.setValue(u"resizesSinceLastReview"_s, 3);
    }
    spy->clear();

    settings->reset();

    EXPECT_EQ(published(), QList<AppSettingsKey>{AppSettingsKey::all});
    EXPECT_EQ(settings->columns(), 4);
    EXPECT_TRUE(settings->restoreFrame());
    EXPECT_FALSE(settings->iCloudPreferences());
    EXPECT_TRUE(settings->firstLaunch());
    EXPECT_EQ(settings->displayConfiguration(), std::nullopt);
    EXPECT_TRUE(settings->recordMode()) << "memory-only flags are not settings of the file";
    EXPECT_EQ(settings->syncFolder(), folder.path());
    EXPECT_TRUE(settings->tooltipWasShown(u"__Tooltip__grid"_s));
    const QSettings stored = domain();
    EXPECT_EQ(stored.value(u"layouts"_s).toByteArray(), QByteArray("[{\"id\":\"mine\"}]"));
    EXPECT_TRUE(stored.contains(u"LocalKeyboardShortcuts_mine"_s));
    EXPECT_EQ(stored.value(u"resizesSinceLastReview"_s).toInt(), 3);
}

TEST_F(AppSettingsStreamTest, TooltipsRememberBeingShown)
{
    EXPECT_FALSE(settings->tooltipWasShown(u"__Tooltip__a"_s));
    settings->markTooltipShown(u"__Tooltip__a"_s);
    EXPECT_TRUE(settings->tooltipWasShown(u"__Tooltip__a"_s));
    EXPECT_FALSE(settings->tooltipWasShown(u"__Tooltip__b"_s));
    settings->markTooltipShown(QString());
    EXPECT_FALSE(settings->tooltipWasShown(QString()));
    EXPECT_TRUE(published().isEmpty());
}

TEST(AppSettingsLaunchAtLoginTest, FollowsTheAutostartEntryAtConstruction)
{
    const QString dir = qEnvironmentVariable("XDG_CONFIG_HOME") + u"/autostart"_s;
    const QString entry = dir + u"/com.tallowmereapps.paneoLaunchHelper.desktop"_s;
    QDir().mkpath(dir);
    const QList<std::pair<QByteArray, bool>> cases = {
        {{}, false},
        {"[Desktop Entry]\nType=Application\nExec=PaneoLaunchHelper\n", true},
        {"[Desktop Entry]\nExec=PaneoLaunchHelper\nHidden=true\n", false},
        {"[Desktop Entry]\nHidden = false\n", true},
    };
    for (const auto &[content, expected] : cases) {
        QFile::remove(entry);
        if (!content.isNull()) {
            QFile file(entry);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        EXPECT_EQ(AppSettingsStream().launchAtLogin(), expected) << content.constData();
    }
    QFile::remove(entry);
}

// Another machine's sync tool replaces the file in the shared folder.
void writeRemote(const QString &folder, const QJsonObject &values)
{
    QSaveFile file(folder + u"/paneo-settings.json"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(values).toJson());
    ASSERT_TRUE(file.commit());
}

QJsonObject readRemote(const QString &folder)
{
    QFile file(folder + u"/paneo-settings.json"_s);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

TEST_F(AppSettingsStreamTest, WithoutSyncOrFolderNothingIsShared)
{
    QTemporaryDir folder;
    settings->setSyncFolder(folder.path());
    settings->setShowDock(false);
    EXPECT_FALSE(QFile::exists(folder.path() + u"/paneo-settings.json"_s)) << "sync is off";

    settings->setSyncFolder(QString());
    settings->setICloudPreferences(true);
    settings->setShowDock(true);
    EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "no folder";
}

TEST_F(AppSettingsStreamTest, TurningSyncOnSharesTheElevenSettings)
{
    QTemporaryDir folder;
    settings->setSyncFolder(folder.path());
    settings->setShowDock(false);
    settings->setColumns(9);
    settings->setICloudPreferences(true);

    const QJsonObject shared = readRemote(folder.path());
    QStringList expectedKeys;
    for (AppSettingsKey key : AppSettingsStream::keysAndValuesToBeSynced().keys())
        expectedKeys.append(paneo::rawValue(key));
    expectedKeys.sort();
    EXPECT_EQ(shared.keys(), expectedKeys);
    EXPECT_EQ(shared.value(u"showDock"_s), QJsonValue(false));
    EXPECT_EQ(shared.value(u"osd"_s), QJsonValue(true));

    settings->setShowOSD(false);
    EXPECT_EQ(readRemote(folder.path()).value(u"osd"_s), QJsonValue(false));
    settings->setRows(1);
    EXPECT_FALSE(readRemote(folder.path()).contains(u"rows"_s));
}

TEST_F(AppSettingsStreamTest, SharedValuesWinWhenSyncStarts)
{
    QTemporaryDir folder;
    writeRemote(folder.path(), {{u"showDock"_s, false}, {u"reduceAnimations"_s, true}, {u"windowFollowsMouse"_s, true}});
    settings->setICloudPreferences(true);
    spy->clear();

    settings->setSyncFolder(folder.path());

    EXPECT_FALSE(settings->showDock());
    EXPECT_TRUE(settings->reduceAnimations());
    EXPECT_EQ(published(), (QList<AppSettingsKey>{AppSettingsKey::reduceAnimations, AppSettingsKey::showDock}));
    EXPECT_EQ(readRemote(folder.path()).value(u"dimmInactiveScreens"_s), QJsonValue(true))
        << "settings the folder lacked are filled in";
}

TEST_F(AppSettingsStreamTest, ChangesFromAnotherMachineArePublished)
{
    QTemporaryDir folder;
    settings->setSyncFolder(folder.path());
    settings->setICloudPreferences(true);
    spy->clear();

    QJsonObject remote = readRemote(folder.path());
    remote.insert(u"showWallpaper"_s, false);
    remote.insert(u"osd"_s, false);
    remote.insert(u"columns"_s, 2);     // never synchronised
    remote.insert(u"showDock"_s, u"no"_s); // not a boolean
    writeRemote(folder.path(), remote);

    ASSERT_TRUE(waitUntil([&] { return !settings->showOSD() && !settings->showWallpaper(); }));
    paneo::test::spinEventLoop(50);
    EXPECT_EQ(published(), (QList<AppSettingsKey>{AppSettingsKey::osd, AppSettingsKey::showWallpaper}));
    EXPECT_EQ(settings->columns(), 4);
    EXPECT_TRUE(settings->showDock());

    // Our own write to the file is not heard back as a change.
    spy->clear();
    settings->setShowWallpaper(true);
    paneo::test::spinEventLoop(100);
    EXPECT_TRUE(published().isEmpty());
    EXPECT_EQ(readRemote(folder.path()).value(u"showWallpaper"_s), QJsonValue(true));

    // The folder keeps working after the file was replaced more than once.
    remote = readRemote(folder.path());
    remote.insert(u"showWallpaper"_s, false);
    writeRemote(folder.path(), remote);
    ASSERT_TRUE(waitUntil([&] { return !settings->showWallpaper(); }));
}

} // namespace
