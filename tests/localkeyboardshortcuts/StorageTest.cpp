// Stored shortcuts: per-name JSON, unreadable entries, reset, availability,
// unwritable settings and change announcements.

#include <LocalKeyboardShortcuts.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <SettingsFile.h>
#include <gtest/gtest.h>

using namespace LocalKeyboardShortcuts;
using namespace Qt::Literals::StringLiterals;

namespace {

QSettings settings()
{
    return QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
}

class LocalShortcutStorage : public testing::Test
{
protected:
    void SetUp() override { settings().clear(); }
    void TearDown() override { settings().clear(); }

    static void storeRaw(const QString &name, const QVariant &value)
    {
        settings().setValue(u"LocalKeyboardShortcuts_"_s + name, value);
    }
    static QVariant raw(const QString &name) { return settings().value(u"LocalKeyboardShortcuts_"_s + name); }

    const Shortcut commandK{Key::k, Qt::MetaModifier};
    const Shortcut controlOne{Key::one, Qt::ControlModifier};
};

TEST_F(LocalShortcutStorage, StoresJsonTextPerName)
{
    const Name name(u"layout-1"_s);
    EXPECT_EQ(getShortcut(name), std::nullopt);
    ASSERT_TRUE(setShortcut(commandK, name));
    EXPECT_EQ(getShortcut(name), commandK);
    EXPECT_EQ(name.shortcut(), commandK);
    const QVariant stored = raw(u"layout-1"_s);
    EXPECT_EQ(stored.typeId(), QMetaType::QString);
    EXPECT_EQ(Shortcut::fromJsonText(stored.toString().toUtf8()), commandK);

    ASSERT_TRUE(setShortcut(std::nullopt, name));
    EXPECT_FALSE(settings().contains(u"LocalKeyboardShortcuts_layout-1"_s));
}

TEST_F(LocalShortcutStorage, ReadsUnreadableEntriesAsNoShortcut)
{
    const std::pair<const char *, QVariant> cases[] = {
        {"number", 5},
        {"empty object", u"{}"_s},
        {"garbage", u"}{ not json"_s},
        {"missing member", uR"({"carbonKeyCode":40})"_s},
        {"list", QStringList{u"a"_s, u"b"_s}},
    };
    for (const auto &[what, value] : cases) {
        storeRaw(u"x"_s, value);
        EXPECT_EQ(getShortcut(Name(u"x"_s)), std::nullopt) << what;
    }
    storeRaw(u"x"_s, uR"({"carbonModifiers":4096,"carbonKeyCode":18})"_s);
    EXPECT_EQ(getShortcut(Name(u"x"_s)), controlOne) << "members in another order";
}

TEST_F(LocalShortcutStorage, ClearingRemovesEvenAnUnreadableEntry)
{
    storeRaw(u"x"_s, u"garbage"_s);
    ASSERT_TRUE(setShortcut(std::nullopt, Name(u"x"_s)));
    EXPECT_FALSE(raw(u"x"_s).isValid());

    storeRaw(u"y"_s, u"garbage"_s);
    reset(Name(u"y"_s));
    EXPECT_FALSE(raw(u"y"_s).isValid());
}

TEST_F(LocalShortcutStorage, ResetPutsBackTheDefault)
{
    const Name withDefault(u"a"_s, controlOne);
    const Name withoutDefault(u"b"_s);
    setShortcut(commandK, withoutDefault);

    reset(withDefault, withoutDefault);
    EXPECT_EQ(getShortcut(withDefault), controlOne) << "stored although nothing was stored before";
    EXPECT_EQ(getShortcut(withoutDefault), std::nullopt);
}

TEST_F(LocalShortcutStorage, ResetAllLeavesOtherKeysAlone)
{
    setShortcut(commandK, Name(u"a"_s));
    setShortcut(controlOne, Name(u"b"_s));
    auto s = settings();
    s.setValue(u"KeyboardShortcuts_toggleWidget"_s, uR"({"carbonKeyCode":49,"carbonModifiers":768})"_s);
    s.setValue(u"columns"_s, 6);
    s.sync();

    resetAll();
    const auto after = settings();
    EXPECT_EQ(after.allKeys().size(), 2);
    EXPECT_TRUE(after.contains(u"KeyboardShortcuts_toggleWidget"_s));
    EXPECT_TRUE(after.contains(u"columns"_s));
}

TEST_F(LocalShortcutStorage, AvailabilitySkipsUnreadableEntries)
{
    EXPECT_TRUE(isShortcutAvailable(commandK));
    setShortcut(commandK, Name(u"a"_s));
    storeRaw(u"broken"_s, u"{}"_s);
    storeRaw(u"number"_s, 7);
    settings().setValue(u"KeyboardShortcuts_b"_s, QString::fromUtf8(controlOne.toJsonText()));

    EXPECT_FALSE(isShortcutAvailable(commandK)) << "an unreadable entry must not hide a stored one";
    EXPECT_TRUE(isShortcutAvailable(controlOne)) << "global shortcuts are another store";
    EXPECT_TRUE(isShortcutAvailable(Shortcut(Key::k, Qt::MetaModifier | Qt::ShiftModifier)));
}

TEST_F(LocalShortcutStorage, ReportsWhenTheSettingsCannotBeWritten)
{
    const QString file = settings().fileName();
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file)) << "a folder where the settings file belongs";
    EXPECT_FALSE(setShortcut(commandK, Name(u"a"_s)));
    QDir(file).removeRecursively();
}

TEST(RecorderFlag, AnnouncesChanges)
{
    int changes = 0;
    QObject::connect(RecorderActivity::instance(), &RecorderActivity::activeChanged, [&] { ++changes; });
    EXPECT_FALSE(isRecorderActive());
    setRecorderActive(true);
    setRecorderActive(true);
    EXPECT_TRUE(isRecorderActive());
    setRecorderActive(false);
    EXPECT_EQ(changes, 2);
}

} // namespace
