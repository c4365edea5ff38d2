// The HTTP tracking provider against a loopback server: posted JSON, settings
// that turn it off, and the network policy it sends under.

#include <HttpTrackingProvider.h>
#include <LogCapture.h>
#include <LoopbackHttpServer.h>
#include <TrackingEvent.h>
#include <WaitUntil.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using paneo::test::LogCapture;
using paneo::test::LoopbackHttpServer;
using paneo::test::waitUntil;

namespace {

struct Event : TrackingEvent {
    TrackingCategory category() const override { return TrackingCategory::UserAction; }
    QString name() const override { return u"Grid"_s; }
    QVariantMap properties() const override { return {{u"columns"_s, u"5"_s}, {u"rows"_s, 5}}; }
};

} // namespace

TEST(HttpTrackingProvider, PostsEventsAsJson)
{
    LoopbackHttpServer server;
    QNetworkAccessManager network;
    HttpTrackingProvider provider(server.url(u"/events"_s), u"0f8fad5b-d9cb-469f-a165-70867728950e"_s, &network);

    provider.track(u"before start"_s);
    provider.start(u"INSTALL-ID"_s);
    provider.track(Event());
    provider.track(u"applicationDidFinishLaunching"_s);
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_FALSE(server.waitForRequests(3, 200)) << "events before start are dropped";

    QList<QJsonObject> bodies;
    for (const auto &request : server.requests()) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path(), "/events");
        EXPECT_EQ(request.header("X-App-Secret"), "0f8fad5b-d9cb-469f-a165-70867728950e");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        bodies << QJsonDocument::fromJson(request.body).object();
    }
    std::sort(bodies.begin(), bodies.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(u"name"_s).toString() < b.value(u"name"_s).toString();
    });
    EXPECT_EQ(bodies[0], (QJsonObject{{u"name"_s, u"[User Action] Grid"_s},
                                      {u"installationId"_s, u"INSTALL-ID"_s},
                                      {u"properties"_s, QJsonObject{{u"columns"_s, u"5"_s}, {u"rows"_s, u""_s}}}}));
    EXPECT_EQ(bodies[1], (QJsonObject{{u"name"_s, u"applicationDidFinishLaunching"_s},
                                      {u"installationId"_s, u"INSTALL-ID"_s}}));
}

TEST(HttpTrackingProvider, MissingOrInsecureSettingsTurnItOff)
{
    LoopbackHttpServer server;
    QNetworkAccessManager network;
    const struct {
        QUrl endpoint;
        QString secret;
    } cases[] = {
        {server.url(u"/events"_s), QString()},
        {QUrl(), u"secret"_s},
        {QUrl(u"http://analytics.example/events"_s), u"secret"_s},
        {QUrl(u"ftp://127.0.0.1/events"_s), u"secret"_s},
    };
    for (const auto &c : cases) {
        HttpTrackingProvider provider(c.endpoint, c.secret, &network);
        provider.start(u"ID"_s);
        EXPECT_FALSE(provider.isEnabled()) << qPrintable(c.endpoint.toString());
        provider.track(u"event"_s);
    }
    EXPECT_FALSE(server.waitForRequests(1, 300));
}

TEST(HttpTrackingProvider, TheSecretNeverFollowsARedirectToAnotherOrigin)
{
    // A 307 to another origin would re-send the POST with its secret and body: it is refused, and the
    // network's own error is logged at info level without the query.
    LoopbackHttpServer server;
    LoopbackHttpServer elsewhere;
    server.enqueue(LoopbackHttpServer::redirect(307, elsewhere.url(u"/collect"_s).toEncoded()));
    QNetworkAccessManager network;
    QUrl endpoint = server.url(u"/events"_s);
    endpoint.setQuery(u"key=QUERY-SECRET"_s);
    HttpTrackingProvider provider(endpoint, u"0f8fad5b-d9cb-469f-a165-70867728950e"_s, &network);
    LogCapture log("paneo.tracking");
    provider.start(u"ID"_s);
    provider.track(u"event"_s);
    ASSERT_TRUE(waitUntil([&] { return log.contains(QtInfoMsg, u"failed: "_s); }));
    EXPECT_TRUE(log.contains(QtInfoMsg, u"POST "_s + server.url(u"/events"_s).toString()
                                            + u" failed: The redirect to "_s + elsewhere.url(u"/collect"_s).toString()
                                            + u" is refused"_s))
        << qPrintable(log.lines().join(u'\n'));
    EXPECT_FALSE(log.contains(u"QUERY-SECRET"_s));
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST(HttpTrackingProvider, AHugeAnswerIsCutOff)
{
    // The answer is only looked at for its status: a 1 GiB one, chunked, ends at the cap.
    LoopbackHttpServer server;
    server.enqueue(LoopbackHttpServer::huge(qint64(1) << 30, LoopbackHttpServer::Framing::Chunked));
    QNetworkAccessManager network;
    HttpTrackingProvider provider(server.url(u"/events"_s), u"secret"_s, &network);
    LogCapture log("paneo.tracking");
    provider.start(u"ID"_s);
    provider.track(u"event"_s);
    ASSERT_TRUE(waitUntil([&] { return log.contains(QtInfoMsg, u"failed: The answer is larger than"_s); }, 20000));
    EXPECT_LT(server.bodyBytesWritten(), qint64(1) << 30);
}
