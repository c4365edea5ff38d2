// The real `paneo` executable without an X display: --version and --help
// print and succeed (the help lists the exit statuses), any other start fails
// with one line that says why.
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Outcome {
    // These defaults (exit code -1, empty texts) are what a timed-out or crashed run returns, so
    // such a run fails every exit-code check.
    int exitCode = -1;
    QString output;
    QString errors;
};

Outcome runWithoutDisplay(const QStringList &arguments, const QString &display = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Clearing all three variables keeps the child from finding a display or being sent to another
    // platform plugin, even when the tests run inside a desktop session.
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    // Only a non-empty display is put back, such as ":987" for the case where no server answers.
    if (!display.isEmpty())
        environment.insert(u"DISPLAY"_s, display);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PANEO_EXECUTABLE), arguments);
    // The child gets 20 seconds; a hang or a crash returns the default Outcome.
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(NoDisplayStart, VersionAndHelpNeedNoDisplay)
{
    const Outcome version = runWithoutDisplay({u"--version"_s});
    EXPECT_EQ(version.exitCode, 0) << version.errors.toStdString();
    EXPECT_TRUE(version.output.startsWith(u"paneo "_s)) << version.output.toStdString();

    const Outcome help = runWithoutDisplay({u"--help"_s});
    EXPECT_EQ(help.exitCode, 0) << help.errors.toStdString();
    EXPECT_TRUE(help.output.contains(u"--version"_s)) << help.output.toStdString();
    for (const QString &status : {u"0  every file was imported"_s, u"1  Paneo could not start"_s,
                                  u"2  refused"_s, u"3  cancelled by the user"_s, u"4  the running Paneo did not answer"_s})
        EXPECT_TRUE(help.output.contains(status)) << status.toStdString();
}

TEST(NoDisplayStart, AnyOtherStartFailsWithOneLine)
{
    // Each row gives the arguments, the DISPLAY value (empty means unset) and the reason expected
    // inside the fixed error line.
    const struct {
        QStringList arguments;
        QString display;
        QString reason;
    } cases[] = {
        {{}, {}, u"DISPLAY is not set"_s},
        {{u"layouts.paneo"_s}, {}, u"DISPLAY is not set"_s},
        // A display number that no server serves.
        {{}, u":987"_s, u"cannot connect to display \":987\""_s},
    };
    for (const auto &c : cases) {
        const Outcome run = runWithoutDisplay(c.arguments, c.display);
        EXPECT_EQ(run.exitCode, 1) << c.reason.toStdString();
        // The exact match, including its single trailing newline, means nothing else appears on
        // stderr.
        EXPECT_EQ(run.errors, u"paneo: Paneo needs an X11 display: %1.\n"_s.arg(c.reason));
    }
}
