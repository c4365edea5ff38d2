// The updater against a loopback feed: channels and versions, scheduled and
// user checks, notifications on a private bus, checksummed downloads, and
// hostile servers (huge, trickling, redirecting, not speaking TLS) that every
// check survives with its session ended and the network's own error logged.

#include "ServiceTestSupport.h"

#include "config/AppSettingsStream.h"
#include "updates/AppUpdateDelegate.h"
#include "desktop/DesktopNotifications.h"
#include <LogCapture.h>
#include <LoopbackHttpServer.h>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include "updates/UpdateChannel.h"
#include "updates/Updater.h"
#include <WaitUntil.h>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo;
using paneo::test::LogCapture;
using paneo::test::LoopbackHttpServer;
using Framing = LoopbackHttpServer::Framing;

namespace {

// org.freedesktop.Notifications as a desktop would offer it, on the private bus.
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One entry per Notify call, in order.
    struct Shown {
        QString summary;
        QString body;
        QStringList actions;
    };
    QList<Shown> shown;
    QList<uint> closed;

public Q_SLOTS:
    // Returns the replaced id, or else the notification's 1-based position, so the first one gets
    // id 1. The test later emits ActionInvoked and expects CloseNotification with that id.
    uint Notify(const QString &, uint replacesId, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &, int)
    {
        shown.append({summary, body, actions});
        return replacesId ? replacesId : uint(shown.size());
    }
    void CloseNotification(uint id) { closed.append(id); }

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);
};

class RecordingUserDriver : public UpdateUserDriver
{
public:
    // Keeps the reply so the test decides when to answer. package comes back empty when no
    // download was kept.
    void showUpdateFound(const UpdateItem &update, const QString &package, std::function<void(bool)> reply) override
    {
        found << update.displayVersion;
        packages << package;
        pendingReply = std::move(reply);
    }
    void showUpdateNotFound() override { ++notFound; }
    void showUpdaterError(const QString &) override { ++errors; }

    QStringList found;
    QStringList packages;
    int notFound = 0;
    int errors = 0;
    std::function<void(bool)> pendingReply;
};

// Wraps comma-separated release objects in the feed's "releases" array; an empty string gives an
// empty array.
QByteArray feed(const QByteArray &releases)
{
    return R"({"releases": [)" + releases + "]}";
}

// A server that answers whatever it is sent with a line of plain text: a TLS
// handshake with it fails.
class PlainTextServer : public QTcpServer
{
public:
    // Port 0 picks a free local port. Whatever a client sends gets one plain text line and a
    // disconnect, so a TLS handshake against it fails. Each socket deletes itself once
    // disconnected.
    PlainTextServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->write("this is no TLS\r\n");
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
};

} // namespace

TEST(UpdateFeed, ChannelsAndVersions)
{
    // Relative to the running 2.0: 1.9 is older, 2.3 is only on beta, 2.2.1 only on nightly, and
    // "not a version" cannot be compared.
    const QByteArray releases = feed(R"(
        {"version": "1.9"},
        {"version": "2.1", "page": "https://example.org/2.1"},
        {"version": "2.3", "channel": "beta"},
        {"version": "2.2.1", "channel": "nightly"},
        {"version": "not a version"})");
    const struct {
        const char *name;
        QByteArray json;
        UpdateChannel channel;
        bool valid;
        QString expected; // empty: no update
    } cases[] = {
        {"default channel", releases, UpdateChannel::defaultChannel, true, u"2.1"_s},
        {"beta channel", releases, UpdateChannel::beta, true, u"2.3"_s},
        {"nothing newer", feed(R"({"version": "2.0"}, {"version": "1.0.1"})"), UpdateChannel::beta, true, {}},
        {"empty feed", feed(""), UpdateChannel::defaultChannel, true, {}},
        {"not JSON", "<rss/>", UpdateChannel::defaultChannel, false, {}},
        {"no releases", R"({"items": []})", UpdateChannel::defaultChannel, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = UpdateFeed::bestUpdate(c.json, QVersionNumber(2, 0), allowedChannels(c.channel));
        EXPECT_EQ(result.valid, c.valid);
        EXPECT_EQ(result.update ? result.update->displayVersion : QString(), c.expected);
    }
    // An empty channel set behaves like the default channel: the best release is 2.1, with its
    // page.
    const auto best = UpdateFeed::bestUpdate(releases, QVersionNumber(2, 0), {});
    EXPECT_EQ(best.update->pageUrl, QUrl(u"https://example.org/2.1"_s));

    // A package is only offered with a checksum, over https.
    const auto unchecked = UpdateFeed::bestUpdate(feed(R"({"version": "3", "url": "https://example.org/p"},
        {"version": "2.5", "url": "http://example.org/p", "sha256": ")" + QByteArray(64, 'a') + R"("})"),
                                                  QVersionNumber(2), {});
    EXPECT_TRUE(unchecked.update->downloadUrl.isEmpty());
}

TEST(UpdateChannel, SettingsTellTheUpdaterTheAllowedChannels)
{
    AppSettingsStream settings;
    QSignalSpy published(&settings, &AppSettingsStream::objectDidChange);
    // The stream owns an updater controller and a delegate; the delegate's allowed channels follow
    // the chosen channel.
    ASSERT_TRUE(settings.updaterController());
    EXPECT_EQ(settings.updateDelegate()->allowedChannels(), QSet<QString>());
    settings.setUpdateChannel(UpdateChannel::beta);
    EXPECT_EQ(settings.updateDelegate()->allowedChannels(), QSet<QString>{u"beta"_s});
    settings.setUpdateChannel(UpdateChannel::defaultChannel);
    EXPECT_EQ(settings.updateDelegate()->allowedChannels(), QSet<QString>());
    // Changing the channel publishes no objectDidChange.
    EXPECT_TRUE(published.isEmpty());

    // The choice is persisted: a stream made afterwards reads beta at start.
    settings.setUpdateChannel(UpdateChannel::beta);
    AppSettingsStream next;
    EXPECT_EQ(next.updateDelegate()->allowedChannels(), QSet<QString>{u"beta"_s}) << "read at start";
}

class UpdaterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // On the process's own bus: the application's session connection is made once per process, so a
        // bus started for this suite would miss the notifications of a binary run whole.
        m_serverBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"notification-server"_s));
        // The fake server takes the well-known notifications name on its own connection, so
        // DesktopNotifications reaches it like a desktop's.
        ASSERT_TRUE(m_serverBus->registerService(u"org.freedesktop.Notifications"_s));
        // Exports Notify and CloseNotification as methods and the two signals, so the test can
        // emit actions over the bus.
        ASSERT_TRUE(m_serverBus->registerObject(u"/org/freedesktop/Notifications"_s, &m_server,
                                                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        // Notifications come first, then the delegate that posts them, then the updater. Only
        // after that is the delegate given the updater, so a notification action can start a
        // check.
        m_notifications = std::make_unique<DesktopNotifications>();
        m_delegate = std::make_unique<AppUpdateDelegate>(m_notifications.get());
        m_updater = std::make_unique<Updater>(m_http.url(u"/feed.json"_s), QVersionNumber(2, 0), m_delegate.get(),
                                              &m_driver);
        m_delegate->setUpdaterController(m_updater.get());
    }
    void TearDown() override
    {
        m_serverBus->unregisterService(u"org.freedesktop.Notifications"_s);
        // Dropping the name and the connection lets the next test's SetUp register the service
        // again.
        QDBusConnection::disconnectFromBus(u"notification-server"_s);
    }

    std::unique_ptr<QDBusConnection> m_serverBus;
    FakeNotificationServer m_server;
    LoopbackHttpServer m_http;
    RecordingUserDriver m_driver;
    std::unique_ptr<DesktopNotifications> m_notifications;
    std::unique_ptr<AppUpdateDelegate> m_delegate;
    std::unique_ptr<Updater> m_updater;
};

TEST_F(UpdaterTest, ScheduledCheckNotifiesAndTheNotificationStartsACheck)
{
    // A default answer serves every request, so the check started from the notification gets the
    // same feed.
    m_http.setDefaultAnswer({200, {}, feed(R"({"version": "2.3"})"), 0, false});
    QSignalSpy finished(m_delegate.get(), &AppUpdateDelegate::didFinishCheckingForUpdate);

    m_updater->checkForUpdatesInBackground();
    ASSERT_TRUE(finished.wait(5000));
    // The finish signal carries the updater that checked.
    EXPECT_EQ(finished.first().first().value<Updater *>(), m_updater.get());
    EXPECT_EQ(m_delegate->badgeLabel(), u"1"_s);
    EXPECT_TRUE(m_driver.found.isEmpty()) << "a scheduled check only reminds";
    ASSERT_TRUE(paneo::test::waitUntil([&] { return m_server.shown.size() == 1; }));
    EXPECT_EQ(m_server.shown[0].summary, u"A new update is available"_s);
    EXPECT_EQ(m_server.shown[0].body, u"Version 2.3 is now available"_s);
    // The first action offered is "default", the one that starts a check below.
    EXPECT_EQ(m_server.shown[0].actions.value(0), u"default"_s);

    // Give the notification's number time to come back before the server talks about it.
    paneo::test::spinEventLoop(100);
    // Notification id 1, as returned by the fake server's Notify. Any action other than "default"
    // makes no second request within 300 ms.
    Q_EMIT m_server.ActionInvoked(1, u"details"_s);
    EXPECT_FALSE(m_http.waitForRequests(2, 300)) << "another action starts nothing";

    // The default action starts a check the user sees: a second request, then the driver is shown
    // 2.3.
    Q_EMIT m_server.ActionInvoked(1, u"default"_s);
    ASSERT_TRUE(m_http.waitForRequests(2));
    ASSERT_TRUE(paneo::test::waitUntil([&] { return bool(m_driver.pendingReply); }));
    EXPECT_EQ(m_driver.found, QStringList{u"2.3"_s});
    // Declining clears the badge and closes notification 1.
    m_driver.pendingReply(false);
    EXPECT_EQ(m_delegate->badgeLabel(), QString());
    EXPECT_TRUE(paneo::test::waitUntil([&] { return m_server.closed == QList<uint>{1}; }));
    EXPECT_EQ(m_server.shown.size(), 1) << "a check the user started shows no notification";
}

TEST_F(UpdaterTest, UserCheckWithoutUpdateOrWithBrokenFeed)
{
    // Queued answers are used in order. The first check finds only 1.0, older than 2.0, so "not
    // found". The second gets a 500, so an error. Either way the check date is set.
    m_http.enqueue({200, {}, feed(R"({"version": "1.0"})"), 0, false});
    m_http.enqueue({500, {}, {}, 0, false});
    QSignalSpy finished(m_delegate.get(), &AppUpdateDelegate::didFinishCheckingForUpdate);
    m_updater->checkForUpdates();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(m_driver.notFound, 1);
    m_updater->checkForUpdates();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(m_driver.errors, 1);
    EXPECT_TRUE(m_server.shown.isEmpty());
    EXPECT_TRUE(m_updater->lastUpdateCheckDate().isValid());
}

TEST_F(UpdaterTest, DownloadsAreKeptOnlyWhenTheChecksumMatches)
{
    const QByteArray package = "#!/bin/sh\necho not run\n";
    // The hex SHA-256 of the package. The first round uses 64 'b's, which cannot match it.
    const QByteArray good = QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex();
    const QByteArray url = m_http.url(u"/Paneo-2.3.AppImage"_s).toEncoded();
    m_updater->setAutomaticallyDownloadsUpdates(true);
    // Each round queues its feed, then the package the feed points to, matching the order of the
    // two requests.
    for (const QByteArray &checksum : {QByteArray(64, 'b'), good}) {
        m_http.enqueue({200, {}, feed(R"({"version": "2.3", "url": ")" + url + R"(", "sha256": ")" + checksum + R"("})"),
                        0, false});
        m_http.enqueue({200, {}, package, 0, false});
    }
    m_updater->checkForUpdates();
    ASSERT_TRUE(paneo::test::waitUntil([&] { return bool(m_driver.pendingReply); }));
    // The mismatched download is discarded, so the driver gets an empty path.
    EXPECT_EQ(m_driver.packages.value(0), QString()) << "a package that does not match is discarded";
    m_driver.pendingReply(false);
    // Cleared so the wait below sees only the second check's reply.
    m_driver.pendingReply = nullptr;

    m_updater->checkForUpdates();
    ASSERT_TRUE(paneo::test::waitUntil([&] { return bool(m_driver.pendingReply); }));
    const QFileInfo file(m_driver.packages.value(1));
    ASSERT_TRUE(file.exists());
    EXPECT_EQ(file.fileName(), u"Paneo-2.3.AppImage"_s);
    // The kept package is not made executable.
    EXPECT_FALSE(file.isExecutable());
    m_driver.pendingReply(false);
}

TEST_F(UpdaterTest, AFailedOrEndlessCheckEndsItsSession)
{
    // A feed that trickles, is huge, loops or redirects elsewhere ends the check at its deadline or cap, with
    // the network's own error at info level; the next check then runs.
    m_updater->setFeedLimits({Updater::maximumFeedSize, std::chrono::seconds(30), std::chrono::milliseconds(500)});
    // The 34-byte feed at 50 ms a byte would take about 1.7 s, well past the 500 ms deadline.
    LoopbackHttpServer::Answer trickling{200, {}, feed(R"({"version": "2.3"})"), 0, false};
    trickling.trickleMs = 50;
    const struct {
        const char *name;
        LoopbackHttpServer::Answer answer;
        QString logged;
    } cases[] = {
        {"trickling", trickling, u"failed: The request did not end within 0.5 seconds."_s},
        {"huge", LoopbackHttpServer::huge(qint64(1) << 30, Framing::Chunked),
         u"failed: The answer is larger than %1 bytes."_s.arg(Updater::maximumFeedSize)},
        {"a redirect loop", LoopbackHttpServer::redirect(302, "/feed.json"), u"failed: More than 5 redirects"_s},
        {"plain http elsewhere", LoopbackHttpServer::redirect(307, "http://192.0.2.2/feed.json"),
         u"failed: The redirect to http://192.0.2.2/feed.json is refused"_s},
        {"a server error", {500, {}, "<html>down</html>", 0, false},
         u"failed: The server answered 500 Internal Server Error"_s},
    };
    QSignalSpy finished(m_delegate.get(), &AppUpdateDelegate::didFinishCheckingForUpdate);
    // Each case starts a user check and waits for one more error. It then checks that the session
    // has ended and that the exact network error was logged at info level.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log("paneo.app");
        m_http.setDefaultAnswer(c.answer);
        const int errors = m_driver.errors;
        m_updater->checkForUpdates();
        ASSERT_TRUE(paneo::test::waitUntil([&] { return m_driver.errors == errors + 1; }, 20000));
        EXPECT_FALSE(m_updater->sessionInProgress());
        EXPECT_TRUE(log.contains(QtInfoMsg, u"[Updater] GET "_s + m_http.url(u"/feed.json"_s).toString() + u' '
                                                + c.logged))
            << qPrintable(log.lines().join(u'\n'));
    }
    // One finish signal per failed check, five in all.
    EXPECT_EQ(finished.size(), std::size(cases));

    // A check asked for while one runs says so.
    LogCapture log("paneo.app");
    // The server never answers, so the first check stays running when the second is asked for.
    LoopbackHttpServer::Answer silence;
    silence.noAnswer = true;
    m_http.setDefaultAnswer(silence);
    m_updater->checkForUpdates();
    m_updater->checkForUpdatesInBackground();
    EXPECT_TRUE(log.contains(QtInfoMsg, u"[Updater] An update check is still running; this one is skipped"_s));
}

TEST_F(UpdaterTest, ATlsFailureIsLoggedWithItsOwnText)
{
    // Not "status 0": the handshake's error, and never the query.
    PlainTextServer plain;
    // Only the port is changed below. The query carries a secret-looking value the log must never
    // show.
    QUrl address(u"https://127.0.0.1/feed.json?key=SECRET"_s);
    address.setPort(plain.serverPort());
    Updater updater(address, QVersionNumber(2, 0), m_delegate.get(), &m_driver);
    LogCapture log("paneo.app");
    updater.checkForUpdates();
    ASSERT_TRUE(paneo::test::waitUntil([&] { return m_driver.errors == 1; }, 20000));
    EXPECT_FALSE(updater.sessionInProgress());
    const QString line = u"[Updater] GET https://127.0.0.1:%1/feed.json failed: "_s.arg(plain.serverPort());
    EXPECT_TRUE(log.contains(QtInfoMsg, line)) << qPrintable(log.lines().join(u'\n'));
    // The TLS error text appears once, in the failure line.
    EXPECT_EQ(log.count(u"SSL"_s), 1) << qPrintable(log.lines().join(u'\n'));
    EXPECT_FALSE(log.contains(u"SECRET"_s));
    EXPECT_FALSE(log.contains(u"status 0"_s));
}

TEST_F(UpdaterTest, APackageOverItsMaximumIsNotKept)
{
    // The package streams into the cache folder and stops at its cap; nothing of it stays.
    QDir folder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/updates"_s);
    folder.removeRecursively();
    m_updater->setAutomaticallyDownloadsUpdates(true);
    // A 1 MiB package cap, the 1048576 bytes in the expected log line.
    m_updater->setPackageLimits({1024 * 1024, std::chrono::seconds(30), std::chrono::seconds(60)});
    const QByteArray url = m_http.url(u"/Paneo-2.3.AppImage"_s).toEncoded();
    m_http.enqueue({200, {}, feed(R"({"version": "2.3", "url": ")" + url + R"(", "sha256": ")" + QByteArray(64, 'a')
                                  + R"("})"), 0, false});
    // 1 GiB sent with no length up front, so only the cap can stop the stream part-way.
    m_http.enqueue(LoopbackHttpServer::huge(qint64(1) << 30, Framing::UntilClose));
    LogCapture log("paneo.app");
    m_updater->checkForUpdates();
    ASSERT_TRUE(paneo::test::waitUntil([&] { return bool(m_driver.pendingReply); }, 20000));
    // Over the cap nothing is kept: the driver gets an empty path.
    EXPECT_EQ(m_driver.packages.value(0), QString());
    EXPECT_TRUE(log.contains(QtInfoMsg, u"failed: The answer is larger than 1048576 bytes."_s));
    // Waits until the partial file written so far has been removed from the folder.
    EXPECT_TRUE(paneo::test::waitUntil([&] { return folder.entryList(QDir::Files).isEmpty(); }))
        << qPrintable(folder.entryList(QDir::Files).join(u", "_s));
    m_driver.pendingReply(false);
}

#include "UpdaterTest.moc"
