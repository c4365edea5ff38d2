// The installation identifier kept in the keychain (a real Secret Service on a
// private session bus), and what happens when no keychain answers.

#include "ServiceTestSupport.h"

#include "services/InstallationIdentifier.h"
#include <QProcess>
#include <QRegularExpression>
#include <SessionBus.h>
#include <WaitUntil.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

// A private session bus without a Secret Service: the keychain is missing.
TEST(InstallationIdentifier, WithoutKeychainTheIdentifierHoldsForTheRun)
{
    paneo::test::SessionBus bus;
    paneo::test::MessageCapture log;
    paneo::InstallationIdentifier identifier(u"com.tallowmereapps.paneo.test"_s, 2000);
    QObject context;

    QStringList answers;
    identifier.installationIdentifier(&context, [&](const QString &id) { answers << id; });
    identifier.installationIdentifier(&context, [&](const QString &id) { answers << id; });
    ASSERT_TRUE(paneo::test::waitUntil([&] { return answers.size() == 2; }, 8000)) << "no answer before the time-out";
    identifier.installationIdentifier(&context, [&](const QString &id) { answers << id; });

    ASSERT_EQ(answers.size(), 3);
    static const QRegularExpression uuid(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    EXPECT_TRUE(uuid.match(answers[0]).hasMatch()) << qPrintable(answers[0]);
    EXPECT_EQ(answers[1], answers[0]);
    EXPECT_EQ(answers[2], answers[0]);
    EXPECT_TRUE(log.contains(u"[InstallationIdentifier]"_s));
    EXPECT_FALSE(log.contains(answers[0])) << "the identifier is not logged";
}

TEST(InstallationIdentifier, GoneContextIsNotCalled)
{
    paneo::test::SessionBus bus;
    paneo::InstallationIdentifier identifier(u"com.tallowmereapps.paneo.test"_s, 2000);
    bool called = false;
    bool other = false;
    QObject keeper;
    {
        QObject context;
        identifier.installationIdentifier(&context, [&](const QString &) { called = true; });
    }
    identifier.installationIdentifier(&keeper, [&](const QString &) { other = true; });
    ASSERT_TRUE(paneo::test::waitUntil([&] { return other; }, 8000));
    EXPECT_FALSE(called);
}

namespace {

// What the Secret Service holds for the identifier, asked as a user would.
bool keychainHolds(const QString &identifier)
{
    QProcess lookup;
    lookup.start(u"secret-tool"_s, {u"lookup"_s, u"server"_s, u"com.tallowmereapps.paneo.test"_s, u"user"_s,
                                    QString::fromLatin1(paneo::InstallationIdentifier::keychainKey)});
    return lookup.waitForFinished(5000) && lookup.readAllStandardOutput().trimmed() == identifier.toUtf8();
}

} // namespace

// With the desktop's Secret Service the identifier is kept: a later run reads
// the same one back, and it never reaches the log.
TEST(InstallationIdentifier, TheKeychainKeepsTheIdentifierForLaterRuns)
{
    paneo::test::SessionBus bus;
    paneo::test::UnlockedKeyring keyring;
    ASSERT_TRUE(keyring.isRunning());
    paneo::test::MessageCapture log;
    QObject context;

    // Each run's object lives to the end: a keychain job must not outlive its owner.
    std::vector<std::unique_ptr<paneo::InstallationIdentifier>> runs;
    const auto identifierOfARun = [&context, &runs] {
        runs.push_back(std::make_unique<paneo::InstallationIdentifier>(u"com.tallowmereapps.paneo.test"_s, 5000));
        QString answer;
        runs.back()->installationIdentifier(&context, [&answer](const QString &id) { answer = id; });
        EXPECT_TRUE(paneo::test::waitUntil([&] { return !answer.isEmpty(); }, 8000));
        // The first run writes its new identifier: the run ends once the keychain holds it.
        EXPECT_TRUE(paneo::test::waitUntil([&] { return keychainHolds(answer); }, 8000));
        return answer;
    };
    const QString first = identifierOfARun();
    const QString second = identifierOfARun();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(second, first);
    EXPECT_FALSE(log.contains(first)) << "the identifier is not logged";
}
