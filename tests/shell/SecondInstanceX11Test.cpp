// Two real paneo processes: the second start hands its file to the running
// instance and reports a missing one.

#include "PaneoProcess.h"
#include "WaitUntil.h"
#include "X11Test.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <SettingsFile.h>
#include <X11/keysym.h>
#include <optional>

using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class SecondInstanceTest : public X11Test
{
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        // Fresh settings, also when the binary runs whole: no layouts of an earlier test.
        QFile::remove(paneo::platform::settingsFilePath());
    }

    void TearDown() override
    {
        second.reset();
        first.kill();
        X11Test::TearDown();
    }

    void startSecond(const QStringList &arguments)
    {
        second.emplace(PaneoProcessOptions{.arguments = arguments});
        ASSERT_TRUE(second->start());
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
                return second->waitForEnd(200);
            },
            15000);
    }

    static bool layoutsStored()
    {
        QSettings settings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
        return settings.contains(u"user-layouts"_s);
    }

    PaneoProcess first;
    std::optional<PaneoProcess> second;
};

} // namespace

TEST_F(SecondInstanceTest, ASecondStartHandsItsFileToTheRunningInstance)
{
    const QString layouts = QDir::temp().filePath(u"paneo-second-instance-%1.paneo"_s.arg(QCoreApplication::applicationPid()));
    QFile::remove(layouts);
    ASSERT_TRUE(QFile::copy(QStringLiteral(PANEO_GOLDEN_LAYOUTS), layouts));

    ASSERT_TRUE(first.start());
    ASSERT_TRUE(first.waitForSocket()) << "the first instance listens";
    ASSERT_FALSE(layoutsStored());

    startSecond({layouts});
    EXPECT_TRUE(waitUntil(&layoutsStored, 10000)) << "the running instance imported the file";
    EXPECT_TRUE(first.isRunning());

    // The running instance confirms the import with an alert; the second
    // process waits for its answer.
    EXPECT_TRUE(answerAlertsUntilSecondEnds());
    EXPECT_EQ(second->process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->process().exitCode(), 0);
    QFile::remove(layouts);
}

TEST_F(SecondInstanceTest, ASecondStartOfAMissingFileReportsFailure)
{
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(first.waitForSocket());

    startSecond({u"/nonexistent/layouts.paneo"_s});
    EXPECT_TRUE(answerAlertsUntilSecondEnds());
    EXPECT_EQ(second->process().exitCode(), 1);
    EXPECT_FALSE(layoutsStored());
}
