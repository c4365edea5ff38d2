#include "ServiceTestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLoggingCategory>
#include <QMutex>
#include <WaitUntil.h>
#include <gtest/gtest.h>

namespace paneo::test {

namespace {
QMutex mutex;
QStringList captured;
QtMessageHandler previous = nullptr;

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker locker(&mutex);
        captured << message;
    }
    if (previous)
        previous(type, context, message);
}
} // namespace

MessageCapture::MessageCapture()
{
    QLoggingCategory::setFilterRules(QStringLiteral("paneo.*=true"));
    captured.clear();
    previous = qInstallMessageHandler(handler);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(previous);
}

QStringList MessageCapture::messages() const
{
    QMutexLocker locker(&mutex);
    return captured;
}

bool MessageCapture::contains(const QString &text) const
{
    const QStringList all = messages();
    return std::any_of(all.cbegin(), all.cend(), [&](const QString &line) { return line.contains(text); });
}

UnlockedKeyring::UnlockedKeyring()
{
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start(QStringLiteral("gnome-keyring-daemon"),
                   {QStringLiteral("--unlock"), QStringLiteral("--components=secrets"), QStringLiteral("--foreground")});
    if (!m_daemon.waitForStarted(5000)) {
        ADD_FAILURE() << "gnome-keyring-daemon does not start";
        return;
    }
    m_daemon.write("paneo-test-password");
    m_daemon.closeWriteChannel();
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    if (!waitUntil([bus] { return bus && bus->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")); }, 10000))
        ADD_FAILURE() << "no Secret Service on the bus";
}

UnlockedKeyring::~UnlockedKeyring()
{
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(3000))
        m_daemon.kill();
}

bool UnlockedKeyring::isRunning() const
{
    return m_daemon.state() == QProcess::Running;
}

} // namespace paneo::test
