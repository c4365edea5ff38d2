// The login item, run as a process from a folder of its own beside a stub
// `paneo` that notes each start: it starts the stub once when nothing answers
// on the instance socket, not at all when Paneo answers, and exits quietly
// when there is no paneo beside it.

#include <RuntimeDirectory.h>
#include <WaitUntil.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using paneo::test::waitUntil;

namespace {

class LaunchHelperTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_helper = m_folder.filePath(u"PaneoLaunchHelper"_s);
        ASSERT_TRUE(QFile::copy(QStringLiteral(PANEO_LAUNCH_HELPER), m_helper));
        QFile::remove(socketPath());
    }

    static QString socketPath() { return paneo::platform::privateRuntimeDirectory() + u"/instance"_s; }

    QString startsFile() const { return m_folder.filePath(u"starts"_s); }

    // A paneo that writes a line for each start.
    void installStub()
    {
        QFile stub(m_folder.filePath(u"paneo"_s));
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write("#!/bin/sh\necho started >> '" + startsFile().toUtf8() + "'\n");
        stub.close();
        stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    int stubStarts() const
    {
        QFile file(startsFile());
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }

    struct Run {
        int exitCode = -1;
        QString output;
    };

    // Runs the helper to its end; its log shows what it did.
    Run runHelper(bool verbose = true)
    {
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (verbose)
            environment.insert(u"QT_LOGGING_RULES"_s, u"paneo.launchhelper.debug=true"_s);
        helper.setProcessEnvironment(environment);
        helper.setProcessChannelMode(QProcess::MergedChannels);
        helper.start(m_helper, {});
        EXPECT_TRUE(helper.waitForFinished(10000));
        EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
        return {helper.exitCode(), QString::fromUtf8(helper.readAll())};
    }

    QTemporaryDir m_folder;
    QString m_helper;
};

} // namespace

TEST_F(LaunchHelperTest, startsPaneoOnceWhenNothingAnswers)
{
    installStub();
    const struct {
        const char *name;
        bool staleSocketFile;
    } cases[] = {
        {"no socket", false},
        {"a socket file left by a crashed instance", true},
    };
    for (const auto &c : cases) {
        QFile::remove(startsFile());
        if (c.staleSocketFile) {
            QFile stale(socketPath());
            ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        }
        const Run run = runHelper();
        EXPECT_EQ(run.exitCode, 0) << c.name;
        EXPECT_EQ(run.output.count(u"Started"_s), 1) << c.name << ": " << run.output.toStdString();
        EXPECT_TRUE(waitUntil([&] { return stubStarts() > 0; }, 10000)) << c.name;
        EXPECT_EQ(stubStarts(), 1) << c.name;
        QFile::remove(socketPath());
    }
}

TEST_F(LaunchHelperTest, leavesARunningPaneoAlone)
{
    installStub();
    QLocalServer paneo;
    paneo.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(paneo.listen(socketPath()));

    const Run run = runHelper();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.output.contains(u"already running"_s)) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(u"Started"_s));
    EXPECT_TRUE(paneo.waitForNewConnection(0)) << "the helper asked the socket";
    // Its log above names every start it made; the stub agrees.
    EXPECT_FALSE(QFile::exists(startsFile()));
}

TEST_F(LaunchHelperTest, exitsQuietlyWithoutPaneo)
{
    const Run quiet = runHelper(false);
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.output, QString()) << "nothing for the user to see";

    const Run verbose = runHelper();
    EXPECT_TRUE(verbose.output.contains(u"No application at"_s)) << verbose.output.toStdString();
}
