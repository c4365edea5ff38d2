#include "SessionBus.h"
#include "StartUpTimeout.h"

#include <QDir>
#include <csignal>
#include <memory>
#include <sys/prctl.h>

using namespace Qt::Literals::StringLiterals;

namespace paneo::test {

namespace {

// No service directories: nothing of the desktop (portal, notifications,
// keyring, accessibility bus) is started on this bus unless a test offers it.
constexpr char busConfig[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

std::unique_ptr<SessionBus> s_processBus;

} // namespace

SessionBus::SessionBus()
    : m_config(QDir::tempPath() + u"/paneo-test-bus-XXXXXX.conf"_s)
{
    m_hadAddress = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    m_previousAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!m_config.open() || m_config.write(busConfig) < 0 || !m_config.flush()) {
        qWarning("SessionBus: cannot write the bus configuration");
        return;
    }
    // The bus ends with the test process, also when a failing test aborts it.
    m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    m_daemon.start(u"dbus-daemon"_s,
                   {u"--config-file="_s + m_config.fileName(), u"--nofork"_s, u"--print-address=1"_s});
    if (!m_daemon.waitForStarted(startUpTimeoutMs)) {
        qWarning("SessionBus: dbus-daemon is not installed or did not start");
        return;
    }
    // The daemon prints its address once it listens.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(startUpTimeoutMs)) {
    }
    m_address = QString::fromLocal8Bit(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty()) {
        qWarning("SessionBus: dbus-daemon gave no address");
        return;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toLocal8Bit());
}

SessionBus::~SessionBus()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(3000))
            m_daemon.kill();
        m_daemon.waitForFinished(1000);
    }
    if (m_hadAddress)
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_previousAddress);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

const SessionBus *SessionBus::processBus()
{
    return s_processBus.get();
}

void SessionBus::startProcessBus()
{
    s_processBus = std::make_unique<SessionBus>();
}

void SessionBus::endProcessBus()
{
    s_processBus.reset();
}

} // namespace paneo::test
