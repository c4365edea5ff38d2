// The login item, run as a process from a folder of its own beside a stub
// `paneo` that notes each start: it starts the stub once when nothing answers
// on the instance socket, not at all when Paneo answers, finds paneo where an
// installation or a build tree puts it, and exits quietly when there is none.
// scripts/test runs these once more as an ordinary user.

#include <RuntimeDirectory.h>
#include <WaitUntil.h>

#include <QDir>
#include <QFileInfo>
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

    // A paneo (beside the helper unless told) that writes its own path for each start.
    void installStub(const QString &path = u"paneo"_s)
    {
        QDir().mkpath(QFileInfo(m_folder.filePath(path)).absolutePath());
        QFile stub(m_folder.filePath(path));
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write("#!/bin/sh\necho \"$0\" >> '" + startsFile().toUtf8() + "'\n");
        stub.close();
        stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A copy of the real helper at `path` inside the test's folder.
    QString installHelper(const QString &path)
    {
        const QString helper = m_folder.filePath(path);
        QDir().mkpath(QFileInfo(helper).absolutePath());
        EXPECT_TRUE(QFile::copy(QStringLiteral(PANEO_LAUNCH_HELPER), helper));
        return helper;
    }

    QStringList stubStarted() const
    {
        QFile file(startsFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                              : QStringList();
    }
    int stubStarts() const { return int(stubStarted().size()); }

    struct Run {
        int exitCode = -1;
        QString output;
    };

    // Runs the helper to its end; its log shows what it did.
    Run runHelper(bool verbose = true) { return runHelper(m_helper, verbose); }
    Run runHelper(const QString &program, bool verbose = true)
    {
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (verbose)
            environment.insert(u"QT_LOGGING_RULES"_s, u"paneo.launchhelper.debug=true"_s);
        helper.setProcessEnvironment(environment);
        helper.setProcessChannelMode(QProcess::MergedChannels);
        helper.start(program, {});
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

TEST_F(LaunchHelperTest, findsPaneoInstalledOrInTheBuildTree)
{
    // The helper and paneo side by side in <prefix>/bin, or each in its own
    // target's folder of a build tree; beside the helper comes first.
    const struct {
        const char *name;
        QString helper;
        QStringList paneos;
        QString started;
    } cases[] = {
        {"installed", u"prefix/bin/PaneoLaunchHelper"_s, {u"prefix/bin/paneo"_s}, u"prefix/bin/paneo"_s},
        {"build tree", u"build/PaneoLaunchHelper/PaneoLaunchHelper"_s, {u"build/Paneo/paneo"_s}, u"build/Paneo/paneo"_s},
        {"both", u"both/PaneoLaunchHelper/PaneoLaunchHelper"_s,
         {u"both/Paneo/paneo"_s, u"both/PaneoLaunchHelper/paneo"_s}, u"both/PaneoLaunchHelper/paneo"_s},
    };
    for (const auto &c : cases) {
        QFile::remove(startsFile());
        for (const QString &paneo : c.paneos)
            installStub(paneo);
        const Run run = runHelper(installHelper(c.helper));
        EXPECT_EQ(run.exitCode, 0) << c.name;
        ASSERT_TRUE(waitUntil([&] { return stubStarts() > 0; }, 10000)) << c.name << ": " << run.output.toStdString();
        EXPECT_EQ(stubStarted(), QStringList{m_folder.filePath(c.started)}) << c.name;
    }
}
