// Feature flags: stored records, defaults, remote values and overrides, saving,
// and results that arrive on another thread.

#include <Flagora.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <thread>
#include <WaitUntil.h>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<Feature> makeFeature(const QString &key, bool defaultState)
{
    return std::make_shared<Feature>(key, defaultState);
}

// A store over its own settings file, so each test starts empty.
class FlagoraTest : public testing::Test
{
protected:
    QString settingsPath() const { return m_dir.filePath(u"flags.conf"_s); }
    std::shared_ptr<UserDefaultsFeatureStore> makeStore() const
    {
        return std::make_shared<UserDefaultsFeatureStore>(settingsPath());
    }
    void writeRaw(const QString &key, const QVariant &value) const
    {
        QSettings(settingsPath(), QSettings::IniFormat).setValue(key, value);
    }
    QVariant readRaw(const QString &key) const { return QSettings(settingsPath(), QSettings::IniFormat).value(key); }

    QTemporaryDir m_dir;
};

struct RecordCase {
    const char *name;
    QVariant stored;
    bool constructedDefault;
    bool enabled;
    FeatureState state;
    Feature::StateColor color;
};

} // namespace

TEST_F(FlagoraTest, StoredRecordDecidesStateAndDefault)
{
    using Color = Feature::StateColor;
    const QList<RecordCase> cases = {
        {"no record", QVariant(), false, false, FeatureState::Default, Color::SystemGray},
        {"no record, default on", QVariant(), true, true, FeatureState::Default, Color::SystemGreen},
        {"on over default off", QByteArray(R"({"state":1,"defaultValue":false})"), false, true, FeatureState::On,
         Color::SystemOrange},
        {"off over default on", QByteArray(R"({"defaultValue":true,"state":2})"), false, false, FeatureState::Off,
         Color::SystemOrange},
        {"stored default wins", QByteArray(R"({"state":0,"defaultValue":true,"x":1})"), false, true,
         FeatureState::Default, Color::SystemGreen},
        {"missing member", QByteArray(R"({"state":1})"), false, false, FeatureState::Default, Color::SystemGray},
        {"state out of range", QByteArray(R"({"state":3,"defaultValue":true})"), false, false,
         FeatureState::Default, Color::SystemGray},
        {"fractional state", QByteArray(R"({"state":1.5,"defaultValue":true})"), false, false,
         FeatureState::Default, Color::SystemGray},
        {"not JSON", QByteArray("garbage"), false, false, FeatureState::Default, Color::SystemGray},
        {"text, not data", QStringLiteral(R"({"state":1,"defaultValue":true})"), false, false,
         FeatureState::Default, Color::SystemGray},
    };
    for (const RecordCase &c : cases) {
        SCOPED_TRACE(c.name);
        QSettings(settingsPath(), QSettings::IniFormat).clear();
        if (c.stored.isValid())
            writeRaw(u"flag"_s, c.stored);
        const auto feature = makeFeature(u"flag"_s, c.constructedDefault);
        Flagora flagora({feature}, makeStore());
        EXPECT_EQ(flagora[u"flag"_s], c.enabled);
        EXPECT_EQ(feature->state(), c.state);
        EXPECT_EQ(feature->stateColor(), c.color);
        EXPECT_EQ(feature->stateTitle(), c.enabled ? u"On"_s : u"Off"_s);
        // Adding never writes the store.
        EXPECT_EQ(readRaw(u"flag"_s), c.stored);
    }
}

TEST_F(FlagoraTest, AddAndLookupErrors)
{
    Flagora flagora({makeFeature(u"deprecated"_s, false)}, makeStore());

    try {
        flagora.add(makeFeature(QString(), true));
        FAIL() << "empty key accepted";
    } catch (const FeatureContainerError &error) {
        EXPECT_EQ(error, FeatureContainerError::featureKeyIsEmpty());
        EXPECT_EQ(error.description(), u"A feature key can not be empty."_s);
    }
    try {
        flagora.add(makeFeature(u"deprecated"_s, true));
        FAIL() << "duplicate key accepted";
    } catch (const FeatureContainerError &error) {
        EXPECT_EQ(error, FeatureContainerError::featureAlreadyExists(u"deprecated"_s));
        EXPECT_EQ(error.description(), u"A feature with deprecated is already added to the container."_s);
    }
    try {
        flagora.feature(u"x"_s);
        FAIL() << "missing key found";
    } catch (const FeatureContainerError &error) {
        EXPECT_EQ(error.description(), u"A feature with x could not be found."_s);
    }
    EXPECT_FALSE(flagora[u"x"_s]);

    // A list stops at its first error and keeps what it added before.
    EXPECT_THROW(flagora.add({makeFeature(u"a"_s, true), makeFeature(u"a"_s, true), makeFeature(u"b"_s, true)}),
                 FeatureContainerError);
    QStringList keys;
    for (const auto &feature : flagora.allFeatures())
        keys << feature->key();
    EXPECT_EQ(keys, (QStringList{u"a"_s, u"deprecated"_s}));
}

TEST_F(FlagoraTest, ConstructorSkipsDuplicatesAndGoesOn)
{
    const auto first = makeFeature(u"A"_s, true);
    Flagora flagora({first, makeFeature(u"A"_s, false), makeFeature(u"B"_s, true)}, makeStore());
    EXPECT_EQ(flagora.allFeatures().size(), 2);
    EXPECT_EQ(flagora.feature(u"A"_s), first);
    EXPECT_TRUE(flagora[u"B"_s]);
}

TEST_F(FlagoraTest, StateWritesAreSavedEvenWhenUnchanged)
{
    const auto store = std::make_shared<InMemoryFeatureStore>();
    const auto feature = makeFeature(u"flag"_s, true);
    int previousHandlerCalls = 0;
    feature->setDidChangeStateHandler([&](Feature &) { ++previousHandlerCalls; });
    Flagora flagora({feature}, store);

    EXPECT_TRUE(store->featureAttributes().isEmpty());
    feature->setState(FeatureState::Default);
    EXPECT_EQ(store->featureAttributes().value(u"flag"_s), (FeatureAttributes{FeatureState::Default, true}));
    feature->modifyState([](FeatureState &state) { state = FeatureState::Off; });
    EXPECT_EQ(store->featureAttributes().value(u"flag"_s), (FeatureAttributes{FeatureState::Off, true}));
    EXPECT_EQ(previousHandlerCalls, 0) << "the container's handler replaces an earlier one";

    // A removed feature is no longer answered but keeps saving its state.
    flagora.remove(feature);
    EXPECT_FALSE(flagora[u"flag"_s]);
    feature->setState(FeatureState::On);
    EXPECT_EQ(store->featureAttributes().value(u"flag"_s), (FeatureAttributes{FeatureState::On, true}));
}

TEST_F(FlagoraTest, HandlerStopsSavingWhenContainerIsGone)
{
    const auto store = std::make_shared<InMemoryFeatureStore>();
    const auto feature = makeFeature(u"flag"_s, true);
    {
        Flagora flagora({feature}, store);
    }
    feature->setState(FeatureState::On);
    EXPECT_TRUE(store->featureAttributes().isEmpty());
}

TEST_F(FlagoraTest, RemoteValuesBecomeStoredDefaultsAndKeepOverrides)
{
    const auto overridden = makeFeature(u"deprecated"_s, false);
    const auto plain = makeFeature(u"feedback_form"_s, true);
    Flagora flagora({overridden, plain}, makeStore());
    overridden->setState(FeatureState::Off);

    int completions = 0;
    flagora.update(
        [](const RemoteFeatureFlagProvider::Completion &deliver) {
            deliver({{u"deprecated"_s, true}, {u"feedback_form"_s, false}, {u"unknown"_s, true}});
        },
        [&] { ++completions; });

    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(flagora[u"deprecated"_s]) << "the in-memory override holds for the run";
    EXPECT_TRUE(overridden->defaultState());
    EXPECT_FALSE(flagora[u"feedback_form"_s]);
    EXPECT_EQ(FeatureAttributes::fromJson(readRaw(u"deprecated"_s).toByteArray()),
              (FeatureAttributes{FeatureState::Default, true}));
    EXPECT_FALSE(readRaw(u"unknown"_s).isValid());

    // The next start follows the last remote value.
    const auto restarted = makeFeature(u"deprecated"_s, false);
    Flagora next({restarted}, makeStore());
    EXPECT_TRUE(next[u"deprecated"_s]);
}

TEST_F(FlagoraTest, RemoteResultsFromAnotherThreadApplyOnTheMainThread)
{
    const auto feature = makeFeature(u"deprecated"_s, false);
    Flagora flagora({feature}, std::make_shared<InMemoryFeatureStore>());
    std::thread worker;
    bool completedOnMainThread = false;
    bool done = false;
    flagora.update(
        [&worker](RemoteFeatureFlagProvider::Completion deliver) {
            worker = std::thread([deliver] { deliver({{u"deprecated"_s, true}}); });
        },
        [&] {
            completedOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            done = true;
        });
    worker.join();
    EXPECT_FALSE(feature->defaultState()) << "applied before the main loop ran";
    ASSERT_TRUE(paneo::test::waitUntil([&] { return done; }));
    EXPECT_TRUE(completedOnMainThread);
    EXPECT_TRUE(flagora[u"deprecated"_s]);
}

TEST_F(FlagoraTest, UnknownKeysOnlyComplete)
{
    const auto store = std::make_shared<InMemoryFeatureStore>();
    Flagora flagora({makeFeature(u"a"_s, false)}, store);
    bool completed = false;
    flagora.update([](const RemoteFeatureFlagProvider::Completion &deliver) { deliver({{u"b"_s, true}}); },
                   [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_TRUE(store->featureAttributes().isEmpty());

    bool neverCompleted = true;
    flagora.update([](const RemoteFeatureFlagProvider::Completion &) {}, [&] { neverCompleted = false; });
    EXPECT_TRUE(neverCompleted);
}
