// Two real paneo processes: the second start hands its file to the running
// instance and reports a missing one.

#include "WaitUntil.h"
#include "X11Test.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <SettingsFile.h>
#include <X11/keysym.h>

using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class SecondInstanceTest : public X11Test
{
protected:
    void TearDown() override
    {
        for (QProcess *process : {&second, &first}) {
            process->kill();
            process->waitForFinished(3000);
        }
        X11Test::TearDown();
    }

    void startPaneo(QProcess &process, const QStringList &arguments)
    {
        process.setProgram(QStringLiteral(PANEO_EXECUTABLE));
        process.setArguments(arguments);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start();
        ASSERT_TRUE(process.waitForStarted(5000));
    }

    // Presses Return for whatever alert the running instance shows, until the
    // second process has its answer.
    bool answerAlertsUntilSecondEnds()
    {
        const uint8_t returnKey = bed->keycodeForKeysym(XK_Return);
        return waitUntil(
            [&] {
                bed->pressKey(returnKey);
                bed->releaseKey(returnKey);
                return second.waitForFinished(200);
            },
            15000);
    }

    static QString socketPath() { return qEnvironmentVariable("XDG_RUNTIME_DIR") + u"/paneo/instance"_s; }

    static bool layoutsStored()
    {
        QSettings settings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
        return settings.contains(u"user-layouts"_s);
    }

    QProcess first;
    QProcess second;
};

} // namespace

TEST_F(SecondInstanceTest, ASecondStartHandsItsFileToTheRunningInstance)
{
    const QString layouts = QDir::temp().filePath(u"paneo-second-instance-%1.paneo"_s.arg(QCoreApplication::applicationPid()));
    QFile::remove(layouts);
    ASSERT_TRUE(QFile::copy(QStringLiteral(PANEO_GOLDEN_LAYOUTS), layouts));

    startPaneo(first, {});
    ASSERT_TRUE(waitUntil([] { return QFile::exists(socketPath()); }, 10000)) << "the first instance listens";
    ASSERT_FALSE(layoutsStored());

    startPaneo(second, {layouts});
    EXPECT_TRUE(waitUntil(&layoutsStored, 10000)) << "the running instance imported the file";
    EXPECT_EQ(first.state(), QProcess::Running);

    // The running instance confirms the import with an alert; the second
    // process waits for its answer.
    EXPECT_TRUE(answerAlertsUntilSecondEnds());
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    QFile::remove(layouts);
}

TEST_F(SecondInstanceTest, ASecondStartOfAMissingFileReportsFailure)
{
    startPaneo(first, {});
    ASSERT_TRUE(waitUntil([] { return QFile::exists(socketPath()); }, 10000));

    startPaneo(second, {u"/nonexistent/layouts.paneo"_s});
    EXPECT_TRUE(answerAlertsUntilSecondEnds());
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_FALSE(layoutsStored());
}
