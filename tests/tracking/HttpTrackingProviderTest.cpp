// The HTTP tracking provider against a loopback server: posted JSON, settings
// that turn it off, permitted addresses and the log form.

#include <Endpoint.h>
#include <HttpTrackingProvider.h>
#include <LoopbackHttpServer.h>
#include <TrackingEvent.h>
#include <WaitUntil.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using paneo::test::LoopbackHttpServer;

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

TEST(Endpoint, PermittedAddressesAndLogForm)
{
    EXPECT_TRUE(isPermittedEndpoint(QUrl(u"https://flags.example/config.json"_s)));
    EXPECT_TRUE(isPermittedEndpoint(QUrl(u"http://127.0.0.1:8080/x"_s)));
    EXPECT_TRUE(isPermittedEndpoint(QUrl(u"http://[::1]/x"_s)));
    EXPECT_TRUE(isPermittedEndpoint(QUrl(u"http://localhost/x"_s)));
    EXPECT_FALSE(isPermittedEndpoint(QUrl(u"http://10.0.0.1/x"_s)));
    EXPECT_FALSE(isPermittedEndpoint(QUrl(u"file:///etc/passwd"_s)));
    EXPECT_FALSE(isPermittedEndpoint(QUrl()));
    EXPECT_EQ(loggableUrl(QUrl(u"https://user:pw@host.example/a/b?key=SECRET#f"_s)), u"https://host.example/a/b"_s);
}
