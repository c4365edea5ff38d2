// The network policy against hostile loopback servers: permitted addresses and
// their log form, size caps whatever the framing, deadlines for answers that
// trickle, redirects checked hop by hop, and bodies streamed to a sink.

#include <LoopbackHttpServer.h>
#include <NetworkPolicy.h>
#include <WaitUntil.h>

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace NetworkingKit;
using paneo::test::LoopbackHttpServer;
using paneo::test::waitUntil;
using Framing = LoopbackHttpServer::Framing;

namespace {

// What a finished request left behind (it deletes itself).
struct Outcome {
    std::optional<BoundedRequest::Failure> failure;
    int status = 0;
    QByteArray body;
    QString line;
};

class NetworkPolicyTest : public testing::Test
{
protected:
    std::optional<Outcome> run(const QUrl &url, const QByteArray &verb = "GET",
                               std::optional<Body> body = std::nullopt,
                               const QList<LoopbackHttpServer::Header> &headers = {},
                               BoundedRequest::BodySink sink = {})
    {
        QNetworkRequest request(url);
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        std::optional<Outcome> outcome;
        auto *sent = BoundedRequest::send(&network, request, verb, std::move(body), limits, &network, std::move(sink));
        QObject::connect(sent, &BoundedRequest::finished, sent, [&outcome, sent] {
            outcome = Outcome{sent->failure(), sent->statusCode(), sent->body(), sent->failureLine()};
        });
        EXPECT_FALSE(outcome) << "finished comes after send returned";
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }, 20000));
        return outcome;
    }

    LoopbackHttpServer server;
    LoopbackHttpServer otherOrigin;
    QNetworkAccessManager network;
    Limits limits{1024 * 1024, std::chrono::seconds(30), std::chrono::seconds(30)};
};

} // namespace

TEST(NetworkPolicy, PermittedAddressesAndLogForm)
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

TEST_F(NetworkPolicyTest, HugeAnswersEndAtTheCapWhateverTheirFraming)
{
    // A 1 GiB answer, a 500 among them, is cut off once the cap is passed, not read whole first.
    constexpr qint64 gibibyte = qint64(1) << 30;
    const struct {
        const char *name;
        LoopbackHttpServer::Answer answer;
    } cases[] = {
        {"stated length", LoopbackHttpServer::huge(gibibyte, Framing::ContentLength)},
        {"chunked", LoopbackHttpServer::huge(gibibyte, Framing::Chunked)},
        {"until close", LoopbackHttpServer::huge(gibibyte, Framing::UntilClose)},
        {"error page", [] {
             auto answer = LoopbackHttpServer::huge(64 * 1024 * 1024, Framing::Chunked);
             answer.status = 500;
             return answer;
         }()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 before = server.bodyBytesWritten();
        server.enqueue(c.answer);
        const auto outcome = run(server.url(u"/huge"_s));
        ASSERT_TRUE(outcome && outcome->failure);
        EXPECT_EQ(outcome->failure->code, QNetworkReply::UnknownContentError);
        EXPECT_TRUE(outcome->failure->description.startsWith(u"The answer is larger than 1048576 bytes"_s))
            << qPrintable(outcome->failure->description);
        EXPECT_TRUE(outcome->body.isEmpty());
        EXPECT_LT(server.bodyBytesWritten() - before, 32 * 1024 * 1024)
            << "the server was stopped long before the end";
    }
}

TEST_F(NetworkPolicyTest, AHugeAnswerToAPostEndsAtTheCapWhileTheProgramIsBusy)
{
    // Qt's network thread reads on while this thread is busy: only its read-ahead limit keeps a
    // flood from piling up. A request with a body starts later than one without, and the limit
    // must hold for it too. The server has a thread of its own, so it keeps writing meanwhile.
    QThread serverThread;
    auto *flood = new LoopbackHttpServer;
    flood->enqueue(LoopbackHttpServer::huge(qint64(1) << 30, Framing::Chunked));
    const QUrl url = flood->url(u"/events"_s);
    bool asked = false;
    QObject::connect(flood, &LoopbackHttpServer::requestReceived, &network, [&asked] { asked = true; });
    flood->moveToThread(&serverThread);
    serverThread.start();
    const auto stopServer = qScopeGuard([&] {
        flood->deleteLater();
        serverThread.quit();
        serverThread.wait();
    });

    std::optional<Outcome> outcome;
    auto *sent = BoundedRequest::send(&network, QNetworkRequest(url), "POST", QByteArray("{}"), limits, &network);
    QObject::connect(sent, &BoundedRequest::finished, sent, [&outcome, sent] {
        outcome = Outcome{sent->failure(), sent->statusCode(), sent->body(), sent->failureLine()};
    });
    ASSERT_TRUE(waitUntil([&] { return asked; }));
    QThread::msleep(500); // busy elsewhere: painting, a dialog, a slow disk
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }, 20000));
    ASSERT_TRUE(outcome->failure);
    EXPECT_EQ(outcome->failure->code, QNetworkReply::UnknownContentError);
    EXPECT_LT(flood->bodyBytesWritten(), 32 * 1024 * 1024) << "the answer was read far past the cap";
}

TEST_F(NetworkPolicyTest, AnAnswerThatTricklesEndsAtTheDeadline)
{
    // One byte at a time keeps the stall timeout from firing; the deadline ends the request all the same.
    limits.deadline = std::chrono::milliseconds(500);
    for (const Framing framing : {Framing::ContentLength, Framing::Chunked}) {
        LoopbackHttpServer::Answer answer;
        answer.body = QByteArray(100000, 'x');
        answer.framing = framing;
        answer.trickleMs = 20;
        server.enqueue(answer);
        const auto outcome = run(server.url(u"/trickle"_s));
        ASSERT_TRUE(outcome && outcome->failure);
        EXPECT_EQ(outcome->failure->code, QNetworkReply::TimeoutError);
        EXPECT_EQ(outcome->failure->description, u"The request did not end within 0.5 seconds."_s);
    }

    // A silent server ends at the stall timeout.
    limits.deadline = std::chrono::seconds(30);
    limits.stallTimeout = std::chrono::milliseconds(300);
    LoopbackHttpServer::Answer silence;
    silence.noAnswer = true;
    server.enqueue(silence);
    const auto outcome = run(server.url(u"/silent"_s));
    ASSERT_TRUE(outcome && outcome->failure);
    EXPECT_EQ(outcome->failure->code, QNetworkReply::TimeoutError);
    EXPECT_EQ(outcome->failure->description, u"The request timed out: nothing moved for 0.3 seconds."_s);
}

TEST_F(NetworkPolicyTest, RedirectTargetsFollowTheAddressPolicy)
{
    // Every hop must be https or plain http to loopback; a loop ends after five hops, with its own text.
    const struct {
        const char *name;
        QByteArray location;
        QNetworkReply::NetworkError code;
        QString description;
    } cases[] = {
        {"plain http to another host", "http://192.0.2.2/next", QNetworkReply::InsecureRedirectError,
         u"The redirect to http://192.0.2.2/next is refused: only https, or plain http to this computer, is allowed."_s},
        {"a local file", "file:///etc/passwd", QNetworkReply::InsecureRedirectError,
         u"The redirect to file:///etc/passwd is refused: only https, or plain http to this computer, is allowed."_s},
        {"a loop", "/loop?token=SECRET", QNetworkReply::TooManyRedirectsError,
         u"More than 5 redirects; the last one led to "_s + server.url(u"/loop"_s).toString() + u"."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.setDefaultAnswer(LoopbackHttpServer::redirect(302, c.location));
        const qsizetype before = server.requests().size();
        const auto outcome = run(server.url(u"/start"_s));
        ASSERT_TRUE(outcome && outcome->failure);
        EXPECT_EQ(outcome->failure->code, c.code);
        EXPECT_EQ(outcome->failure->description, c.description);
        EXPECT_EQ(outcome->line, u"GET "_s + server.url(u"/start"_s).toString() + u" failed: "_s + c.description);
        EXPECT_EQ(server.requests().size() - before, c.code == QNetworkReply::TooManyRedirectsError ? 6 : 1);
    }
}

TEST_F(NetworkPolicyTest, NoSecretHeaderOrBodyGoesToAnotherOrigin)
{
    // Within one origin a redirect keeps what it must; to another one no header field of the request and no
    // body goes, so a redirect that keeps a POST there is refused.
    const QList<LoopbackHttpServer::Header> secret{{"X-App-Secret", "SECRET-123"}, {"Content-Type", "application/json"}};
    const QByteArray body = R"({"name":"event"})";

    server.enqueue(LoopbackHttpServer::redirect(307, "/moved"));
    server.enqueue({201, {}, "stored"});
    auto outcome = run(server.url(u"/events"_s), "POST", body, secret);
    ASSERT_TRUE(outcome && !outcome->failure);
    EXPECT_EQ(outcome->status, 201);
    const auto &resent = server.requests().constLast();
    EXPECT_EQ(resent.method, "POST");
    EXPECT_EQ(resent.path(), "/moved");
    EXPECT_EQ(resent.header("X-App-Secret"), "SECRET-123") << "the same origin keeps the header";
    EXPECT_EQ(resent.body, body);

    for (const int status : {307, 308}) {
        server.enqueue(LoopbackHttpServer::redirect(status, otherOrigin.url(u"/steal"_s).toEncoded()));
        outcome = run(server.url(u"/events"_s), "POST", body, secret);
        ASSERT_TRUE(outcome && outcome->failure) << status;
        EXPECT_EQ(outcome->failure->code, QNetworkReply::InsecureRedirectError);
    }
    EXPECT_TRUE(otherOrigin.requests().isEmpty());

    // A 302 or 303 turns the POST into a GET that carries nothing of the request.
    for (const int status : {302, 303}) {
        server.enqueue(LoopbackHttpServer::redirect(status, otherOrigin.url(u"/landing"_s).toEncoded()));
        otherOrigin.enqueue({200, {}, "landed"});
        outcome = run(server.url(u"/events"_s), "POST", body, secret);
        ASSERT_TRUE(outcome && !outcome->failure) << status;
        EXPECT_EQ(outcome->body, "landed");
        const auto &landed = otherOrigin.requests().constLast();
        EXPECT_EQ(landed.method, "GET");
        EXPECT_TRUE(landed.header("X-App-Secret").isEmpty());
        EXPECT_TRUE(landed.header("Content-Type").isEmpty());
        EXPECT_TRUE(landed.body.isEmpty());
    }

    // A GET's header fields stay behind too.
    server.enqueue(LoopbackHttpServer::redirect(301, otherOrigin.url(u"/feed"_s).toEncoded()));
    outcome = run(server.url(u"/feed"_s), "GET", std::nullopt, {{"Authorization", "Bearer TOKEN"}});
    ASSERT_TRUE(outcome && !outcome->failure);
    EXPECT_TRUE(otherOrigin.requests().constLast().header("Authorization").isEmpty());
}

TEST_F(NetworkPolicyTest, AStreamedBodyIsOpenedAnewForEachHop)
{
    // A redirect within the origin sends the body again; the device the first hop read to its end has nothing left.
    const QByteArray body(64 * 1024, 'x');
    int opened = 0;
    const OpenBody open = [&] {
        ++opened;
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(body);
        buffer->open(QIODevice::ReadOnly);
        return std::unique_ptr<QIODevice>(std::move(buffer));
    };
    server.enqueue(LoopbackHttpServer::redirect(307, "/moved"));
    server.enqueue({201, {}, "stored"});
    const auto outcome = run(server.url(u"/upload"_s), "POST", open);
    ASSERT_TRUE(outcome && !outcome->failure);
    EXPECT_EQ(outcome->status, 201);
    EXPECT_EQ(opened, 2);
    ASSERT_EQ(server.requests().size(), 2);
    for (const auto &sent : server.requests()) {
        EXPECT_EQ(sent.header("Content-Length"), QByteArray::number(body.size())) << sent.path().constData();
        EXPECT_EQ(sent.body, body) << sent.path().constData();
    }
}

TEST_F(NetworkPolicyTest, RefusedFirstAddressSendsNothing)
{
    // Plain http to another host fails before anything goes out, after send returned.
    const auto outcome = run(QUrl(u"http://192.0.2.2/feed.json?key=SECRET"_s));
    ASSERT_TRUE(outcome && outcome->failure);
    EXPECT_EQ(outcome->line, u"GET http://192.0.2.2/feed.json failed: The address is refused: only https, or plain "
                             "http to this computer, is allowed."_s);
}

TEST_F(NetworkPolicyTest, SuccessfulBodiesGoToTheSink)
{
    // A sink takes the body of a success piece by piece; an error page is kept for its text; a failed write ends it.
    QByteArray sunk;
    const auto sink = [&sunk](QByteArrayView piece) {
        sunk += piece.toByteArray();
        return true;
    };
    server.enqueue(LoopbackHttpServer::huge(512 * 1024, Framing::Chunked));
    auto outcome = run(server.url(u"/package"_s), "GET", std::nullopt, {}, sink);
    ASSERT_TRUE(outcome && !outcome->failure);
    EXPECT_EQ(sunk, QByteArray(512 * 1024, 'x'));
    EXPECT_TRUE(outcome->body.isEmpty());

    sunk.clear();
    server.enqueue({404, {}, "gone"});
    outcome = run(server.url(u"/package"_s), "GET", std::nullopt, {}, sink);
    ASSERT_TRUE(outcome && !outcome->failure);
    EXPECT_EQ(outcome->status, 404);
    EXPECT_EQ(outcome->body, "gone");
    EXPECT_TRUE(sunk.isEmpty());
    EXPECT_EQ(outcome->line, u"GET "_s + server.url(u"/package"_s).toString() + u" failed: The server answered 404 Not Found"_s);

    server.enqueue({200, {}, "data"});
    outcome = run(server.url(u"/package"_s), "GET", std::nullopt, {}, [](QByteArrayView) { return false; });
    ASSERT_TRUE(outcome && outcome->failure);
    EXPECT_EQ(outcome->failure->description, u"The answer could not be stored."_s);
}

TEST_F(NetworkPolicyTest, DeletingTheOwnerEndsTheRequest)
{
    // A request whose parent goes ends without finishing, and the server sees its connection closed.
    LoopbackHttpServer::Answer silence;
    silence.noAnswer = true;
    server.enqueue(silence);
    auto *owner = new QObject;
    bool finished = false;
    QPointer<BoundedRequest> sent =
        BoundedRequest::send(&network, QNetworkRequest(server.url(u"/slow"_s)), "GET", std::nullopt, limits, owner);
    QObject::connect(sent, &BoundedRequest::finished, [&finished] { finished = true; });
    ASSERT_TRUE(server.waitForRequests(1));
    delete owner;
    EXPECT_FALSE(sent);
    EXPECT_FALSE(finished);
}
