// Light or dark appearance from the desktop portal on a private session bus,
// and from the palette when no portal answers.

#include "ServiceTestSupport.h"

#include "desktop/AppearanceMonitor.h"
#include <QDBusConnection>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QThread>
#include <SessionBus.h>
#include <WaitUntil.h>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using Appearance = paneo::AppearanceMonitor::Appearance;

namespace {

// The desktop portal's settings, served from a thread of its own because the
// monitor reads them with a blocking call.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // Written from the test thread before the portal thread starts and from change() on the portal
    // thread, and read by Read() on the portal thread. The steps below expect 1 to give dark, and
    // both 2 and 0 to give light.
    std::atomic<uint> colorScheme = 0;

public Q_SLOTS:
    // Answers only the appearance group's color-scheme key, with the scheme as a QDBusVariant
    // nested inside the returned one. Any other group or key gets an empty variant.
    QDBusVariant Read(const QString &group, const QString &key)
    {
        if (group == u"org.freedesktop.appearance"_s && key == u"color-scheme"_s)
            return QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme.load())));
        return QDBusVariant(QVariant());
    }
    // Stores the scheme before emitting, so a Read made in answer to SettingChanged returns the
    // new value. The signal carries the scheme itself as its variant.
    void change(uint scheme)
    {
        colorScheme = scheme;
        Q_EMIT SettingChanged(u"org.freedesktop.appearance"_s, u"color-scheme"_s, QDBusVariant(scheme));
    }

Q_SIGNALS:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);
};

class AppearanceMonitorTest : public testing::Test
{
protected:
    void SetUp() override { m_bus = std::make_unique<paneo::test::SessionBus>(); }
    // Only startPortal starts the thread, so a test without a portal has nothing to stop. A
    // QThread destroyed while still running ends the process.
    void TearDown() override
    {
        if (m_portalThread.isRunning()) {
            m_portalThread.quit();
            m_portalThread.wait();
        }
    }
    // Order matters here. The scheme is set before the thread starts, and the object is registered
    // before the service name is claimed. A client that finds the name therefore also finds the
    // object, already serving the right initial scheme.
    void startPortal(uint scheme)
    {
        m_portal.colorScheme = scheme;
        m_portal.moveToThread(&m_portalThread);
        m_portalThread.start();
        // A second connection to the same private bus, named apart from the monitor's "client"
        // connection.
        QDBusConnection portalBus = QDBusConnection::connectToBus(m_bus->address(), u"portal"_s);
        bool registered = false;
        // QtDBus gives the object helpers of its own: register it from its thread.
        QMetaObject::invokeMethod(
            &m_portal,
            [&] {
                registered = portalBus.registerObject(u"/org/freedesktop/portal/desktop"_s, &m_portal,
                                                      QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
            },
            Qt::BlockingQueuedConnection);
        // BlockingQueuedConnection made this thread wait until the lambda had run on the portal
        // thread. So the captured references stayed valid, and registered holds the lambda's
        // result when it is checked.
        ASSERT_TRUE(registered);
        ASSERT_TRUE(portalBus.registerService(u"org.freedesktop.portal.Desktop"_s));
    }
    void changePortal(uint scheme)
    {
        // Queued to the portal thread, where m_portal lives, and not waited for: the tests wait on
        // the signal spy instead.
        QMetaObject::invokeMethod(&m_portal, [this, scheme] { m_portal.change(scheme); });
    }

    std::unique_ptr<paneo::test::SessionBus> m_bus;
    QThread m_portalThread;
    // Declared after the thread, so it is destroyed before it; TearDown has stopped the thread by
    // then.
    FakePortal m_portal;
};

} // namespace

TEST_F(AppearanceMonitorTest, FollowsThePortal)
{
    // Scheme 1 is served before the monitor exists, so the monitor's reading at construction must
    // already be dark.
    startPortal(1);
    paneo::test::MessageCapture log;
    paneo::AppearanceMonitor monitor(QDBusConnection::connectToBus(m_bus->address(), u"client"_s));
    EXPECT_EQ(monitor.appearance(), Appearance::dark);
    // Created after construction, so it counts only the changes the steps below cause.
    QSignalSpy changes(&monitor, &paneo::AppearanceMonitor::appearanceChanged);

    const struct {
        uint scheme;
        Appearance expected;
        const char *line;
    } steps[] = {
        {2, Appearance::light, "interfaceModeChanged to light mode"},
        {2, Appearance::light, "interfaceModeChanged to light mode"}, // no actual change: sent again
        {1, Appearance::dark, "interfaceModeChanged to dark mode"},
        {0, Appearance::light, "interfaceModeChanged to light mode"}, // no preference
    };
    int expectedSignals = 0;
    // Each step must raise exactly one more signal, the repeated light step included. The assert
    // stops the loop on a timeout, so a late signal is not counted against the next step.
    for (const auto &step : steps) {
        changePortal(step.scheme);
        ASSERT_TRUE(paneo::test::waitUntil([&] { return changes.size() == expectedSignals + 1; }));
        ++expectedSignals;
        EXPECT_EQ(changes.last().first().value<Appearance>(), step.expected);
        EXPECT_EQ(monitor.currentAppearance(), step.expected);
        EXPECT_TRUE(log.contains(QString::fromLatin1(step.line)));
    }
}

// No portal is started, so nothing owns the portal's name on this bus and the monitor follows the
// application palette. A black window background counts as dark.
TEST_F(AppearanceMonitorTest, PaletteWithoutPortal)
{
    paneo::AppearanceMonitor monitor(QDBusConnection::connectToBus(m_bus->address(), u"client"_s));
    QSignalSpy changes(&monitor, &paneo::AppearanceMonitor::appearanceChanged);
    QPalette dark;
    dark.setColor(QPalette::Window, Qt::black);
    QGuiApplication::setPalette(dark);
    ASSERT_TRUE(paneo::test::waitUntil([&] { return !changes.isEmpty(); }));
    EXPECT_EQ(changes.last().first().value<Appearance>(), Appearance::dark);
    EXPECT_EQ(monitor.currentAppearance(), Appearance::dark);
}

#include "AppearanceMonitorTest.moc"
