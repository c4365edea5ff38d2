#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryFile>

namespace paneo::test {

// A private D-Bus session bus: a dbus-daemon of our own, set as
// DBUS_SESSION_BUS_ADDRESS while it lives. Every test process runs on one
// (see TestMain.cpp and TestMainX11.cpp), so no test reaches the developer's
// desktop bus, and none makes libdbus autolaunch a bus on a test's private X
// display, which would end with that display and abort the next test's calls.
// A test that needs a fresh bus makes another; the previous address comes back
// when it ends.
class SessionBus
{
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus &) = delete;
    SessionBus &operator=(const SessionBus &) = delete;

    bool isRunning() const { return !m_address.isEmpty() && m_daemon.state() == QProcess::Running; }
    QString address() const { return m_address; }

    // The bus made for the whole test process, null before main made it.
    static const SessionBus *processBus();
    // Made by the test mains before anything uses D-Bus.
    static void startProcessBus();
    static void endProcessBus();

private:
    QTemporaryFile m_config;
    QProcess m_daemon;
    QString m_address;
    QByteArray m_previousAddress;
    bool m_hadAddress = false;
};

} // namespace paneo::test
