// Remote feature flags fetched from a loopback server: what is stored and
// published, and what a failed or missing source leaves alone (no hourly timer
// without a source).

#include <Flagora.h>
#include <LogCapture.h>
#include <LoopbackHttpServer.h>
#include <QSignalSpy>
#include <QTimer>
#include "services/RemoteConfigStream.h"
#include <WaitUntil.h>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using paneo::RemoteConfigStream;
using paneo::test::LoopbackHttpServer;

namespace {

// The trailing 0 and false are the answer's last two fields; the "time-out" case below passes true
// in the last one for an answer that never arrives.
LoopbackHttpServer::Answer json(int status, const QByteArray &body)
{
    return {status, {{"Content-Type", "application/json"}}, body, 0, false};
}

// A whole answer, one byte at a time: it never stalls, so only a deadline ends it.
LoopbackHttpServer::Answer trickling()
{
    // The body "{"deprecated": true}" is 20 bytes, so at 50 ms a byte it takes about a second to
    // arrive. That is longer than the 800 ms FailedFetchesChangeNothing waits, so the stream has
    // to cut the request off itself.
    LoopbackHttpServer::Answer answer = json(200, R"({"deprecated": true})");
    answer.trickleMs = 50;
    return answer;
}

// Counts only the stream's direct QTimer children that are running. The tests use this to see
// whether the periodic fetch is armed.
int runningTimers(const QObject &owner)
{
    const auto timers = owner.findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
    return int(std::count_if(timers.begin(), timers.end(), [](const QTimer *timer) { return timer->isActive(); }));
}

} // namespace

// The constructor starts the first fetch itself: nothing calls fetchRemoteFlags before the first
// wait.
TEST(RemoteConfigStream, SuccessfulFetchStoresAndPublishesOnce)
{
    LoopbackHttpServer server;
    // "feedback_form" holds a string and "other" is a key the stream does not know. Only
    // "deprecated" carries a usable boolean.
    server.enqueue(json(200, R"({"deprecated": true, "feedback_form": "no", "other": 1})"));
    const auto store = std::make_shared<InMemoryFeatureStore>();
    RemoteConfigStream stream(server.url(u"/flags.json"_s), store);
    QSignalSpy published(&stream, &RemoteConfigStream::objectDidChange);

    ASSERT_TRUE(published.wait(5000));
    EXPECT_EQ(server.requests().value(0).method, "GET");
    EXPECT_TRUE(stream.isEnabled(RemoteConfigStream::deprecated));
    EXPECT_TRUE(stream.isEnabled(RemoteConfigStream::feedbackForm)) << "a non-boolean keeps the in-app default";
    EXPECT_FALSE(stream.isEnabled(RemoteConfigStream::requestReview)) << "a missing key keeps the in-app default";
    // Both flags are stored as Default with true. For feedback_form that is the in-app default,
    // not the server's "no".
    EXPECT_EQ(store->featureAttributes().value(u"deprecated"_s), (FeatureAttributes{FeatureState::Default, true}));
    EXPECT_EQ(store->featureAttributes().value(u"feedback_form"_s), (FeatureAttributes{FeatureState::Default, true}));

    // Within the minimum interval the values fetched last are used again, without a request.
    stream.fetchRemoteFlags();
    ASSERT_TRUE(published.wait(5000));
    // Spins a little longer, so a third, unwanted publication would still be counted before the
    // size check.
    paneo::test::spinEventLoop(100);
    EXPECT_EQ(published.size(), 2) << "one publication per fetch";
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(runningTimers(stream), 1) << "the hourly fetch";
}

TEST(RemoteConfigStream, FailedFetchesChangeNothing)
{
    // Every case must leave the flags at their defaults and the store empty, and must publish
    // nothing.
    struct Case {
        const char *name;
        LoopbackHttpServer::Answer answer;
    };
    const QList<Case> cases = {
        {"server error", json(500, R"({"deprecated": true})")},
        {"malformed", json(200, R"({"deprecated": tr)")},
        {"not an object", json(200, R"([true])")},
        {"time-out", {200, {}, {}, 0, true}},
        {"huge", LoopbackHttpServer::huge(qint64(1) << 30, LoopbackHttpServer::Framing::Chunked)},
        {"trickling", trickling()},
        {"redirect to plain http elsewhere", LoopbackHttpServer::redirect(302, "http://192.0.2.2/flags.json")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server, store and stream for each case, so no answer or stored value carries
        // over.
        LoopbackHttpServer server;
        server.enqueue(c.answer);
        const auto store = std::make_shared<InMemoryFeatureStore>();
        RemoteConfigStream stream(server.url(u"/flags.json"_s), store, 300);
        QSignalSpy published(&stream, &RemoteConfigStream::objectDidChange);
        // Waiting for the request first proves a fetch was actually made. A silent pass therefore
        // means the answer was rejected, not that the stream never asked.
        ASSERT_TRUE(server.waitForRequests(1));
        EXPECT_FALSE(published.wait(800));
        EXPECT_FALSE(stream.isEnabled(RemoteConfigStream::deprecated));
        EXPECT_TRUE(stream.isEnabled(RemoteConfigStream::feedbackForm));
        EXPECT_TRUE(store->featureAttributes().isEmpty());
    }
}

TEST(RemoteConfigStream, AFailedFetchLogsTheNetworksOwnError)
{
    // At info level, with method and address but no query.
    LoopbackHttpServer server;
    server.enqueue(json(500, R"({"deprecated": true})"));
    paneo::test::LogCapture log("paneo.app");
    // A query with a secret-looking value is added. The expected line below uses the address
    // without it, so the log keeps method and path but drops the query.
    QUrl source = server.url(u"/flags.json"_s);
    source.setQuery(u"key=SECRET"_s);
    RemoteConfigStream stream(source, std::make_shared<InMemoryFeatureStore>());
    const QString line = u"[RemoteConfig] GET "_s + server.url(u"/flags.json"_s).toString()
        + u" failed: The server answered 500 Internal Server Error"_s;
    EXPECT_TRUE(paneo::test::waitUntil([&] { return log.contains(QtInfoMsg, line); }))
        << qPrintable(log.lines().join(u'\n'));
    EXPECT_FALSE(log.contains(u"SECRET"_s));
}

TEST(RemoteConfigStream, MissingSourceKeepsDefaults)
{
    const auto store = std::make_shared<InMemoryFeatureStore>();
    // A value stored by an earlier run, placed before the stream exists so the stream can pick it
    // up at start.
    store->save({FeatureState::Default, true}, u"request_review"_s);
    // An empty URL means there is no source at all.
    RemoteConfigStream stream(QUrl(), store);
    QSignalSpy published(&stream, &RemoteConfigStream::objectDidChange);
    EXPECT_FALSE(published.wait(200));
    EXPECT_TRUE(stream.isEnabled(RemoteConfigStream::requestReview)) << "the last stored remote value holds";
    EXPECT_TRUE(stream.isEnabled(RemoteConfigStream::feedbackForm));
    EXPECT_FALSE(stream.isEnabled(RemoteConfigStream::deprecated));
    // No source means no timer either, unlike the one running timer after a successful fetch.
    EXPECT_EQ(runningTimers(stream), 0) << "nothing to fetch from: no hourly fetch either";
}
