#include <AppSettingsStream.h>
#include <SettingsFile.h>
#include <WaitUntil.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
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

} // namespace
