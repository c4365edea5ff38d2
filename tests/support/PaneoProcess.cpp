#include "PaneoProcess.h"

#include "StartUpTimeout.h"
#include "WaitUntil.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QSettings>
#include <algorithm>
#include <SettingsFile.h>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

using namespace Qt::Literals::StringLiterals;

namespace paneo::test {

PaneoProcess::PaneoProcess(PaneoProcessOptions options)
    : m_options(std::move(options))
{
    m_process.setProgram(m_options.program.isEmpty() ? executable() : m_options.program);
    m_process.setWorkingDirectory(m_options.workingDirectory);
    m_process.setArguments(m_options.arguments);
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    if (!m_options.environment.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto &[name, value] : std::as_const(m_options.environment))
            environment.insert(name, value);
        m_process.setProcessEnvironment(environment);
    }
    QObject::connect(&m_process, &QProcess::readyReadStandardError, [this] { readStandardError(); });
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { standardOutput(); });
}

PaneoProcess::~PaneoProcess()
{
    kill();
}

bool PaneoProcess::start()
{
    if (!m_options.firstLaunch) {
        // As an earlier paneo left it: made 0600 before QSettings first writes it.
        platform::createSettingsFile();
        QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(u"firstLaunch"_s, false);
        settings.sync();
    }
    m_log.clear();
    m_output.clear();
    m_process.start();
    return m_process.waitForStarted(startUpTimeoutMs);
}

// The socket's file appears at bind(), a moment before listen(): a peer that
// connects in between is refused. The kernel's table of Unix sockets tells
// when it listens (the accepting flag, 0x10000), without connecting to it.
bool PaneoProcess::waitForSocket(int timeoutMs) const
{
    const QByteArray path = QFile::encodeName(socketPath());
    const auto listening = [&path] {
        QFile table(u"/proc/net/unix"_s);
        if (!table.open(QIODevice::ReadOnly))
            return false;
        const QList<QByteArray> lines = table.readAll().split('\n');
        return std::any_of(lines.cbegin(), lines.cend(), [&path](const QByteArray &line) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            return line.endsWith(QByteArray(' ' + path)) && fields.size() >= 8 && (fields[3].toUInt(nullptr, 16) & 0x10000);
        });
    };
    return waitUntil(listening, timeoutMs);
}

bool PaneoProcess::waitForLog(const QByteArray &text, int timeoutMs)
{
    return waitUntil([&] { return log().contains(text); }, timeoutMs);
}

bool PaneoProcess::waitForEnd(int timeoutMs)
{
    return waitUntil([this] { return !isRunning(); }, timeoutMs);
}

void PaneoProcess::kill()
{
    if (!isRunning())
        return;
    // A normal quit removes the instance socket and its lock, so the next
    // start in this process waits for a socket of its own.
    m_process.terminate();
    if (m_process.waitForFinished(3000))
        return;
    m_process.kill();
    m_process.waitForFinished(3000);
}

const QByteArray &PaneoProcess::log()
{
    // What came after the last readyRead, such as the last lines before an end.
    readStandardError();
    return m_log;
}

QByteArray PaneoProcess::standardOutput()
{
    m_output += m_process.readAllStandardOutput();
    return m_output;
}

void PaneoProcess::readStandardError()
{
    const QByteArray text = m_process.readAllStandardError();
    if (text.isEmpty())
        return;
    m_log += text;
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
}

QString PaneoProcess::executable()
{
    return QStringLiteral(PANEO_EXECUTABLE);
}

QString PaneoProcess::socketPath()
{
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + u"/paneo/instance"_s;
}

} // namespace paneo::test
