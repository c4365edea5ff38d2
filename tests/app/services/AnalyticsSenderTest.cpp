// The usage reports: the path of twelve values, names of other applications
// read from their process, and how answers are logged.

#include "ServiceTestSupport.h"

#include "services/AnalyticsSender.h"
#include "config/AppSettingsStream.h"
#include <LoopbackHttpServer.h>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <WaitUntil.h>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using paneo::AnalyticsSender;
using paneo::LayoutUsage;
using paneo::test::LoopbackHttpServer;

namespace {

class AnalyticsSenderTest : public testing::Test
{
protected:
    QString host() const { return u"127.0.0.1:"_s + QString::number(m_server.port()); }
    QByteArray sendAndReceive(const LayoutUsage &usage)
    {
        AnalyticsSender sender(host(), &m_settings);
        const qsizetype before = m_server.requests().size();
        sender.sendLayoutUsage(usage);
        if (!m_server.waitForRequests(before + 1))
            return {};
        const auto request = m_server.requests().last();
        EXPECT_EQ(request.method, "POST");
        EXPECT_TRUE(request.body.isEmpty());
        return request.target;
    }

    LoopbackHttpServer m_server;
    paneo::AppSettingsStream m_settings;
};

LayoutUsage usage(std::optional<qint64> pid, const QString &display)
{
    LayoutUsage usage;
    usage.processId = pid;
    usage.displayUuid = display;
    usage.screenSize = {1440.5, 900.9};
    usage.minItem = 0;
    usage.minSection = 0;
    usage.maxItem = 2;
    usage.maxSection = 1;
    usage.columns = 4;
    usage.rows = 3;
    return usage;
}

// Starts `sleep 30` with the environment and waits until the kernel shows that
// environment in /proc: a process that has just exec'd already has its new name
// but not yet its new environment.
bool startSleeper(QProcess &child, const QProcessEnvironment &environment)
{
    child.setProcessEnvironment(environment);
    child.start(u"sleep"_s, {u"30"_s});
    if (!child.waitForStarted())
        return false;
    const QByteArray expected = environment.value(u"GIO_LAUNCHED_DESKTOP_FILE"_s).toLocal8Bit();
    return paneo::test::waitUntil([&] {
        QFile variables(u"/proc/%1/environ"_s.arg(child.processId()));
        return variables.open(QIODevice::ReadOnly) && variables.readAll().contains(expected);
    });
}

} // namespace

TEST_F(AnalyticsSenderTest, PathOfTheTwelveValues)
{
    m_settings.setDisplayConfiguration(paneo::AppSettingsStream::DisplayConfigurations{
        {u"DISPLAY-A"_s, R"({"columns":4,"rows":4,"gap":0})"},
        {u"DISPLAY-B"_s, R"({"columns":4})"},
    });
    EXPECT_EQ(sendAndReceive(usage(std::nullopt, u"DISPLAY-A"_s)),
              "/learn/unknown_bundleID/unknown_name/1440/900/4/4/0/0/2/1/4/3");
    EXPECT_EQ(sendAndReceive(usage(std::nullopt, u"DISPLAY-B"_s)),
              "/learn/unknown_bundleID/unknown_name/1440/900/0/0/0/0/2/1/4/3")
        << "an unreadable configuration reports 0 by 0";
    EXPECT_EQ(sendAndReceive(usage(std::nullopt, u"NONE"_s)),
              "/learn/unknown_bundleID/unknown_name/1440/900/0/0/0/0/2/1/4/3");
}

TEST_F(AnalyticsSenderTest, OtherApplicationsNamesAreOneSegmentEach)
{
    // A process launched from a desktop entry with a hostile name.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"GIO_LAUNCHED_DESKTOP_FILE"_s, u"/usr/share/applications/org.ex/../a?b#c d%2F.desktop"_s);
    ASSERT_TRUE(startSleeper(child, environment));

    const QByteArray path = sendAndReceive(usage(child.processId(), u"NONE"_s));
    child.kill();
    child.waitForFinished();
    EXPECT_EQ(path, "/learn/a%3Fb%23c%20d%252F/sleep/1440/900/0/0/0/0/2/1/4/3");

    // Each value stays one segment.
    const QUrl url = AnalyticsSender::reportUrl(u"reports.example"_s, {u"a/b"_s, u"ä ö"_s, u"x?y=1#z"_s});
    EXPECT_EQ(url.toEncoded().toStdString(), "https://reports.example/learn/a%2Fb/%C3%A4%20%C3%B6/x%3Fy%3D1%23z");

    // A name of dots only would be read as a step up the path: it counts as missing.
    environment.insert(u"GIO_LAUNCHED_DESKTOP_FILE"_s, u"/usr/share/applications/...desktop"_s);
    ASSERT_TRUE(startSleeper(child, environment));
    EXPECT_EQ(sendAndReceive(usage(child.processId(), u"NONE"_s)), "/learn/unknown_bundleID/sleep/1440/900/0/0/0/0/2/1/4/3");
    child.kill();
    child.waitForFinished();
    EXPECT_EQ(AnalyticsSender::reportUrl(u"[::1]:8080"_s, {}).toEncoded().toStdString(), "http://[::1]:8080/learn");
}

TEST_F(AnalyticsSenderTest, OwnProcessReportsItsCommandName)
{
    const auto application = paneo::RunningApplication::fromProcessId(QCoreApplication::applicationPid());
    ASSERT_TRUE(application);
    EXPECT_FALSE(application->localizedName.isEmpty());
    EXPECT_FALSE(paneo::RunningApplication::fromProcessId(-1));
}

TEST_F(AnalyticsSenderTest, AnswersAreLogged)
{
    paneo::test::MessageCapture log;
    m_server.enqueue({204, {}, {}, 0, false});
    m_server.enqueue({200, {{"Content-Type", "application/json"}}, R"({"ok":true})", 0, false});
    m_server.enqueue({500, {}, "oops", 0, false});
    AnalyticsSender sender(host(), &m_settings);
    sender.sendLayoutUsage(usage(std::nullopt, u"NONE"_s));
    ASSERT_TRUE(paneo::test::waitUntil([&] { return log.contains(u"AnalyticsSender OK > nil"_s); }));
    sender.sendLayoutUsage(usage(std::nullopt, u"NONE"_s));
    ASSERT_TRUE(paneo::test::waitUntil([&] { return log.contains(u"AnalyticsSender OK > {\"ok\":true}"_s); }));
    sender.sendLayoutUsage(usage(std::nullopt, u"NONE"_s));
    EXPECT_TRUE(paneo::test::waitUntil([&] { return log.contains(u"AnalyticsSender > Unrecognized Error | 500"_s); }));

    // Nothing listens on a port once its server is gone.
    quint16 closedPort = 0;
    {
        LoopbackHttpServer gone;
        closedPort = gone.port();
    }
    AnalyticsSender refused(u"127.0.0.1:"_s + QString::number(closedPort), &m_settings);
    refused.sendLayoutUsage(usage(std::nullopt, u"NONE"_s));
    EXPECT_TRUE(paneo::test::waitUntil([&] { return log.contains(u"AnalyticsSender > ConnectionRefusedError | 0"_s); }));
}

TEST_F(AnalyticsSenderTest, HostileAnswersEndWithinTheLimits)
{
    // A huge answer, one that trickles, or a redirect to plain http elsewhere ends the report with the
    // network's own error in the log.
    using Framing = LoopbackHttpServer::Framing;
    LoopbackHttpServer::Answer trickling{200, {}, R"({"ok":true})", 0, false};
    trickling.trickleMs = 50;
    // Only the trickling answer meets the short deadline: on a loaded machine the
    // others could reach it too, and whether the trickle's status line arrived
    // before it is up to the scheduler.
    const std::chrono::milliseconds relaxed{30000}, shortDeadline{300};
    const struct {
        const char *name;
        LoopbackHttpServer::Answer answer;
        std::chrono::milliseconds deadline;
        QString error;
        QString text;
    } cases[] = {
        {"huge", LoopbackHttpServer::huge(qint64(1) << 30, Framing::Chunked), relaxed, u"UnknownContentError | 200"_s,
         u"The answer is larger than 65536 bytes."_s},
        {"trickling", trickling, shortDeadline, u"TimeoutError | "_s, u"The request did not end within 0.3 seconds."_s},
        {"redirect", LoopbackHttpServer::redirect(307, "http://192.0.2.2/learn"), relaxed,
         u"InsecureRedirectError | 307"_s, u"The redirect to http://192.0.2.2/learn is refused"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        paneo::test::MessageCapture log;
        m_server.enqueue(c.answer);
        AnalyticsSender sender(host(), &m_settings);
        sender.setLimits({64 * 1024, std::chrono::seconds(30), c.deadline});
        sender.sendLayoutUsage(usage(std::nullopt, u"NONE"_s));
        ASSERT_TRUE(paneo::test::waitUntil([&] { return log.contains(u"AnalyticsSender > "_s + c.error); }, 20000))
            << qPrintable(log.messages().join(u'\n'));
        EXPECT_TRUE(log.contains(u"POST http://"_s + host() + u"/learn/unknown_bundleID/unknown_name/1440/900/0/0/0/0/2/1/4/3 failed: "_s
                                 + c.text))
            << qPrintable(log.messages().join(u'\n'));
    }
    EXPECT_LT(m_server.bodyBytesWritten(), qint64(1) << 30);
}

TEST_F(AnalyticsSenderTest, NoHostSendsNothing)
{
    AnalyticsSender sender(QString(), &m_settings);
    sender.sendLayoutUsage(usage(std::nullopt, u"NONE"_s));
    EXPECT_FALSE(m_server.waitForRequests(1, 200));
}
