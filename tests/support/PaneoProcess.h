#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <utility>

namespace paneo::test {

// How a test starts the real `paneo`.
struct PaneoProcessOptions
{
    QStringList arguments = {};
    // False starts past the first launch (firstLaunch=false in the settings
    // file), so no onboarding window joins the windows a test looks at; true
    // leaves the settings file as it is.
    bool firstLaunch = false;
    // Variables set on top of the test process's environment.
    QList<std::pair<QString, QString>> environment = {};
    // Another program that ends in paneo (a shell that names files as bytes),
    // and where it starts; empty: paneo itself, in the test's folder.
    QString program = {};
    QString workingDirectory = {};
};

// The real `paneo` executable as a child of the test: its stderr is collected
// (and echoed to the test's own), and it ends when this object ends or the
// test process dies. Start it again once it has ended to run it anew.
class PaneoProcess
{
public:
    explicit PaneoProcess(PaneoProcessOptions options = {});
    ~PaneoProcess();
    PaneoProcess(const PaneoProcess &) = delete;
    PaneoProcess &operator=(const PaneoProcess &) = delete;

    // Starts paneo; false when the program could not be started.
    [[nodiscard]] bool start();
    // Waits until paneo listens on its instance socket.
    [[nodiscard]] bool waitForSocket(int timeoutMs = 10000) const;
    // Runs the event loop until paneo's stderr holds the text.
    [[nodiscard]] bool waitForLog(const QByteArray &text, int timeoutMs = 10000);
    // Runs the event loop until paneo has ended.
    [[nodiscard]] bool waitForEnd(int timeoutMs = 10000);
    // Ends paneo (SIGTERM, SIGKILL when that does not end it) and waits for it.
    void kill();

    // What paneo wrote to stderr since its last start.
    const QByteArray &log();
    // What paneo wrote to stdout since its last start.
    QByteArray standardOutput();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 processId() const { return m_process.processId(); }
    const QProcess &process() const { return m_process; }

    static QString executable();
    static QString socketPath();

private:
    void readStandardError();

    PaneoProcessOptions m_options;
    QProcess m_process;
    QByteArray m_log;
    QByteArray m_output;
};

} // namespace paneo::test
