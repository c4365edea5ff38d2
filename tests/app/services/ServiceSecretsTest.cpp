// The web services' credentials: read from a real Secret Service on a private
// session bus (stored there with secret-tool, as the feedback alert tells the
// user), moved out of the settings file into it, kept in the file while no
// keychain can take them, and never logged.

#include "ServiceTestSupport.h"

#include "services/ServiceSecrets.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <SessionBus.h>
#include <SettingsFile.h>
#include <WaitUntil.h>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using paneo::ServiceSecrets;
using paneo::test::waitUntil;

namespace {

// The same service name goes to secret-tool as the "server" attribute and to ServiceSecrets. The
// keys are both settings keys and the "user" attribute in the keychain.
constexpr auto service = "com.tallowmereapps.paneo.test";
const QString token = u"services/trelloToken"_s;
const QString key = u"services/trelloKey"_s;

class ServiceSecretsTest : public testing::Test
{
protected:
    // Removes the file so values written by an earlier test do not leak in.
    void SetUp() override { QFile::remove(paneo::platform::settingsFilePath()); }

    // A fresh QSettings on each call, so every read sees what ServiceSecrets last wrote to the
    // file.
    static QSettings settings() { return QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat); }

    // One read to its answer.
    ServiceSecrets::Values read(const QStringList &keys)
    {
        // The optional tells "no answer yet" apart from an empty answer. On a time-out the failed
        // expectation is recorded and empty Values are returned.
        std::optional<ServiceSecrets::Values> answer;
        secrets.read(keys, &context, [&](const ServiceSecrets::Values &values) { answer = values; });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }, 10000));
        return answer.value_or(ServiceSecrets::Values());
    }

    QObject context;
    // Lives through the whole test: its keychain jobs end before it does.
    ServiceSecrets secrets{QString::fromLatin1(service), 5000};
    // Made with the fixture, so it also catches a move that starts during the first read. Each
    // entry is the key and whether it reached the keychain.
    QSignalSpy moves{&secrets, &ServiceSecrets::moveFinished};
};

} // namespace

TEST_F(ServiceSecretsTest, WhatTheUserStoredWithSecretToolIsRead)
{
    paneo::test::SessionBus bus;
    paneo::test::UnlockedKeyring keyring;
    ASSERT_TRUE(keyring.isRunning());
    paneo::test::MessageCapture log;
    QProcess store;
    // secret-tool reads the secret from standard input, written just below. The server and user
    // attributes match what ServiceSecrets looks up for the token.
    store.start(u"secret-tool"_s, {u"store"_s, u"--label=Paneo feedback token"_s, u"server"_s, QString::fromLatin1(service),
                                   u"user"_s, token, u"type"_s, u"plaintext"_s});
    store.write("token-4f2a");
    store.closeWriteChannel();
    ASSERT_TRUE(store.waitForFinished(10000));
    ASSERT_EQ(store.exitCode(), 0);

    // The key is asked for too, although nothing holds it: it still comes back as an entry.
    const ServiceSecrets::Values values = read({token, key});
    EXPECT_EQ(values.value(token), u"token-4f2a"_s);
    EXPECT_TRUE(values.contains(key));
    EXPECT_EQ(values.value(key), QString()) << "neither in the keychain nor shipped";
    EXPECT_FALSE(log.contains(u"token-4f2a"_s)) << "the value is not logged";
}

TEST_F(ServiceSecretsTest, ACredentialInTheSettingsFileMovesToTheKeychain)
{
    paneo::test::SessionBus bus;
    paneo::test::UnlockedKeyring keyring;
    ASSERT_TRUE(keyring.isRunning());
    paneo::test::MessageCapture log;
    // Each temporary QSettings writes on destruction, so the value is in the file before the first
    // read.
    settings().setValue(key, u"key-91c3"_s);
    settings().setValue(u"services/trelloMember"_s, u"maker"_s);

    // The file's value answers the read straight away; the move into the keychain finishes
    // afterwards.
    EXPECT_EQ(read({key}).value(key), u"key-91c3"_s) << "used at once";
    ASSERT_TRUE(waitUntil([&] { return !moves.isEmpty(); }, 10000));
    EXPECT_EQ(moves.first(), (QVariantList{key, true}));
    EXPECT_FALSE(settings().contains(key)) << "and gone from the file";
    EXPECT_TRUE(settings().contains(u"services/trelloMember"_s)) << "what is no secret stays";
    EXPECT_EQ(read({key}).value(key), u"key-91c3"_s) << "now from the keychain";
    EXPECT_FALSE(log.contains(u"key-91c3"_s)) << "the value is not logged";
}

TEST_F(ServiceSecretsTest, WithoutAKeychainTheCredentialStaysInTheFileAndIsUsed)
{
    paneo::test::SessionBus bus;
    paneo::test::MessageCapture log;
    settings().setValue(token, u"token-77d0"_s);

    // No keyring runs on this bus, so the file is the only place the token is kept.
    EXPECT_EQ(read({token}).value(token), u"token-77d0"_s);
    ASSERT_TRUE(waitUntil([&] { return !moves.isEmpty(); }, 10000));
    // The move is reported with false, and the file keeps the value.
    EXPECT_EQ(moves.first(), (QVariantList{token, false}));
    EXPECT_TRUE(log.contains(u"stays in the settings file"_s));
    EXPECT_EQ(settings().value(token).toString(), u"token-77d0"_s) << "not lost";
    EXPECT_FALSE(log.contains(u"token-77d0"_s)) << "the value is not logged";
}
