// The x11 test processes run on a session bus of their own. Without it, the
// first D-Bus call made while a test's private X display is up autolaunches a
// bus bound to that display; the bus ends with the display, and the next
// test's calls in the same process abort inside libdbus.

#include "SessionBus.h"
#include "X11Test.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFileInfo>
#include <QProcess>

using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The bus's id as Qt's session connection reaches it; empty when no call gets through.
QString sessionBusId()
{
    const QDBusReply<QString> id = QDBusConnection::sessionBus().interface()->call(u"GetId"_s);
    return id.isValid() ? id.value() : QString();
}

QString busIdAt(const QString &address)
{
    const QString name = u"paneo-test-probe"_s;
    QString id;
    {
        QDBusConnection probe = QDBusConnection::connectToBus(address, name);
        const QDBusReply<QString> reply = probe.interface()->call(u"GetId"_s);
        id = reply.isValid() ? reply.value() : QString();
    }
    QDBusConnection::disconnectFromBus(name);
    return id;
}

// Run whole by the process test below: two tests, two displays, one bus.
class SessionBusX11Test : public X11Test
{
};

TEST_F(SessionBusX11Test, aFirstTestReachesTheBus)
{
    EXPECT_FALSE(sessionBusId().isEmpty());
}

TEST_F(SessionBusX11Test, aLaterTestOnAnotherDisplayStillReachesTheBus)
{
    EXPECT_FALSE(sessionBusId().isEmpty());
}

class SessionBusOwnerX11Test : public X11Test
{
};

TEST_F(SessionBusOwnerX11Test, theSessionBusIsTheOneTheTestProcessStarted)
{
    const SessionBus *bus = SessionBus::processBus();
    ASSERT_TRUE(bus && bus->isRunning());
    EXPECT_EQ(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), bus->address());
    const QString id = sessionBusId();
    ASSERT_FALSE(id.isEmpty()) << "the session bus answers";
    EXPECT_EQ(id, busIdAt(bus->address()));
}

// The SessionBusX11Test cases in one process, as a developer runs a binary
// whole: each makes its own display, and the bus must outlive the first.
TEST(SessionBusProcessTest, testsOfOneBinaryShareABusThatOutlivesEachDisplay)
{
    QProcess self;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    self.setProcessEnvironment(environment);
    self.setProcessChannelMode(QProcess::MergedChannels);
    self.start(QFileInfo(u"/proc/self/exe"_s).symLinkTarget(), {u"--gtest_filter=SessionBusX11Test.*"_s});
    ASSERT_TRUE(self.waitForStarted());
    ASSERT_TRUE(self.waitForFinished(90000)) << "the binary did not finish";
    const QByteArray output = self.readAll();
    EXPECT_EQ(self.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(self.exitCode(), 0) << output.toStdString();
}

} // namespace
