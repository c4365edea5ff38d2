// The HTTP client against a loopback server: requests as sent, replies and
// transport failures mapped to errors, time-outs, cancellation and log lines.

#include <HTTPClient.h>
#include <LogCapture.h>
#include <LoopbackHttpServer.h>
#include <WaitUntil.h>

#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace NetworkingKit;
using paneo::test::LogCapture;
using paneo::test::LoopbackHttpServer;
using paneo::test::waitUntil;

namespace {

// The success type handed to sendRequest. A 2xx reply decodes only if its object has a string
// "name", so a reply such as {"other":1} or "not json" becomes a Decode error in RepliesToErrors.
struct Item {
    QString name;
    static std::optional<Item> fromJson(const QJsonDocument &document)
    {
        // A non-object document such as [1] or an empty body reads here as an empty object, so it
        // fails the same way as a missing name.
        const QJsonValue name = document.object().value(u"name"_s);
        if (!name.isString())
            return std::nullopt;
        return Item{name.toString()};
    }
};

// Every field optional, so any JSON object reads as one.
struct Problem {
    std::optional<QString> message;
    // Problem is the error body type. Refusing non-objects is what sends "<html>oops</html>" and
    // "[1]" to UnexpectedStatusCode rather than ServerError.
    static std::optional<Problem> fromJson(const QJsonDocument &document)
    {
        if (!document.isObject())
            return std::nullopt;
        const QJsonValue message = document.object().value(u"message"_s);
        // An absent or null message is accepted as no message, but a message of any other type,
        // such as 5, rejects the whole body.
        if (!message.isUndefined() && !message.isNull() && !message.isString())
            return std::nullopt;
        return Problem{message.isString() ? std::optional(message.toString()) : std::nullopt};
    }
    // This fallback is the "No message." seen in the 500 "{}" case of RepliesToErrors.
    QString localizedDescription() const { return message.value_or(u"No message."_s); }
};

// Every test gets a fresh loopback server, access manager and client. The network member is
// declared before client because the client is built on &network.
class HTTPClientTest : public testing::Test
{
protected:
    // Scheme, host and port come from the loopback server's address, and its path goes in front of
    // the given one.
    Endpoint endpointAt(const QString &path, HTTPMethod method = HTTPMethod::Get) const
    {
        return Endpoint::at(server.url(), path, method);
    }

    // Starts one request, checks that it completes asynchronously, then runs events for up to
    // 10000 ms. It returns nullopt when no completion arrived in that time.
    std::optional<Result<Item>> send(const Endpoint &endpoint, bool logging = true)
    {
        std::optional<Result<Item>> result;
        client.sendRequest<Item, Problem>(endpoint, logging, [&](const Result<Item> &r) { result = r; });
        // Had the completion run inside sendRequest, result would already be set here.
        EXPECT_FALSE(result) << "completions run after the call returned";
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 10000));
        return result;
    }

    LoopbackHttpServer server;
    QNetworkAccessManager network;
    HTTPClient client{&network};
};

// The server takes the request and never replies, leaving the connection open without bytes. The
// time-out and cancellation tests rely on this.
LoopbackHttpServer::Answer silence()
{
    LoopbackHttpServer::Answer answer;
    answer.noAnswer = true;
    return answer;
}

// Gives the error held by a result. A missing result or a success records a non-fatal failure and
// returns a static noResponse error instead. The error is static so the returned reference
// outlives the call, and callers can go on reading its fields.
const NetworkingError &errorOf(const std::optional<Result<Item>> &result)
{
    static const NetworkingError none = NetworkingError::noResponse();
    if (!result || !std::holds_alternative<NetworkingError>(*result)) {
        ADD_FAILURE() << "expected an error";
        return none;
    }
    return std::get<NetworkingError>(*result);
}

} // namespace

TEST_F(HTTPClientTest, RequestAsSent)
{
    // Method, path, strictly encoded query, header fields exactly as given and the JSON body arrive unchanged.
    Endpoint endpoint = endpointAt(u"/v1/things"_s, HTTPMethod::Post);
    endpoint.headers = {{u"Content-Type"_s, u"application/json;charset=utf-8"_s}, {u"X-Trace"_s, u"1"_s}};
    // The "+" and "/" must arrive as %2B and %2F, which the target check below confirms.
    endpoint.parameters = QMap<QString, QString>{{u"key"_s, u"a+b/c"_s}};
    endpoint.body = QJsonDocument(QJsonObject{{u"link"_s, u"https://example.com/x?y=1"_s}});
    server.enqueue({200, {}, R"({"name":"made"})"});

    const auto result = send(endpoint);
    ASSERT_TRUE(result && std::holds_alternative<Item>(*result)) << qPrintable(errorOf(result).errorDescription());
    EXPECT_EQ(std::get<Item>(*result).name, u"made"_s);

    const auto &request = server.requests().value(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/things?key=a%2Bb%2Fc");
    EXPECT_EQ(request.header("Content-Type"), "application/json;charset=utf-8");
    EXPECT_EQ(request.header("X-Trace"), "1");
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object().value(u"link"_s).toString(),
              u"https://example.com/x?y=1"_s);
}

TEST_F(HTTPClientTest, NoBodyAndCustomVerbs)
{
    // Without a body nothing is sent after the header; every method goes out by its own name.
    for (const HTTPMethod method : {HTTPMethod::Get, HTTPMethod::Delete, HTTPMethod::Update, HTTPMethod::Patch}) {
        server.enqueue({200, {}, R"({"name":"x"})"});
        const auto result = send(endpointAt(u"/plain"_s, method));
        ASSERT_TRUE(result && std::holds_alternative<Item>(*result)) << methodName(method).constData();
        // Requests pile up across iterations, so the last one is the request this round sent.
        const auto &request = server.requests().constLast();
        EXPECT_EQ(request.method, methodName(method));
        EXPECT_EQ(request.target, "/plain") << "no query part without parameters";
        EXPECT_TRUE(request.body.isEmpty());
        EXPECT_TRUE(request.header("Content-Type").isEmpty());
    }
}

// The outer kind is always Unknown, and the case's own kind is on cause(). For example, 500 "{}"
// decodes as a Problem and gives ServerError with the fallback text. A 401 gives Unauthorized with
// "Session expired" and does not show the server's message. A 200 decode failure carries status 0.
TEST_F(HTTPClientTest, RepliesToErrors)
{
    // Each status and body maps to one error; failures of the response handling come inside Unknown.
    using Kind = NetworkingError::Kind;
    const struct {
        int status;
        QByteArray body;
        Kind inner;
        int statusCode;
        QString description;
    } cases[] = {
        {200, "not json", Kind::Decode, 0, u"Unknown error. Decode error"_s},
        {200, "", Kind::Decode, 0, u"Unknown error. Decode error"_s},
        {200, R"({"other":1})", Kind::Decode, 0, u"Unknown error. Decode error"_s},
        {401, R"({"message":"expired"})", Kind::Unauthorized, 401, u"Unknown error. Session expired"_s},
        {500, "{}", Kind::ServerError, 500, u"Unknown error. Server error. No message."_s},
        {400, R"({"message":"bad link"})", Kind::ServerError, 400, u"Unknown error. Server error. bad link"_s},
        {500, "<html>oops</html>", Kind::UnexpectedStatusCode, 500, u"Unknown error. Unexpected status code 500"_s},
        {404, "[1]", Kind::UnexpectedStatusCode, 404, u"Unknown error. Unexpected status code 404"_s},
    };
    for (const auto &c : cases) {
        // The loop reuses one set of assertions, so the trace tags each failure with its status
        // and body.
        SCOPED_TRACE(testing::Message() << c.status << " " << c.body.constData());
        server.enqueue({c.status, {}, c.body});
        const NetworkingError error = errorOf(send(endpointAt(u"/e"_s)));
        EXPECT_EQ(error.kind(), Kind::Unknown);
        ASSERT_TRUE(error.cause());
        EXPECT_EQ(error.cause()->kind(), c.inner);
        EXPECT_EQ(error.cause()->statusCode(), c.statusCode);
        EXPECT_EQ(error.errorDescription(), c.description);
    }

    // serverValue<Problem> hands back the decoded error body carried by a ServerError cause.
    server.enqueue({400, {}, R"({"message":"bad link"})"});
    const NetworkingError error = errorOf(send(endpointAt(u"/e"_s)));
    ASSERT_TRUE(error.cause() && error.cause()->serverValue<Problem>());
    EXPECT_EQ(error.cause()->serverValue<Problem>()->message, u"bad link"_s);
}

TEST_F(HTTPClientTest, ConnectionRefused)
{
    // Nothing listening: Unknown carrying the transport's error, no cause from the response handling.
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Closing the server at once leaves a port with
    // nothing listening, so the connection is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    Endpoint endpoint = endpointAt(u"/x"_s);
    // Only the port changes, so the scheme and loopback host stay permitted.
    endpoint.port = port;

    const NetworkingError error = errorOf(send(endpoint));
    EXPECT_EQ(error.kind(), NetworkingError::Kind::Unknown);
    // No response was ever handled, so the failure comes only through transportError.
    EXPECT_FALSE(error.cause());
    ASSERT_TRUE(error.transportError());
    EXPECT_EQ(error.transportError()->code, QNetworkReply::ConnectionRefusedError);
    EXPECT_TRUE(error.errorDescription().startsWith(u"Unknown error. "_s));
}

TEST_F(HTTPClientTest, StalledTransferTimesOut)
{
    // A server that never answers fails the request after the transfer time-out.
    client.setTransferTimeout(std::chrono::milliseconds(300));
    // No byte ever moves, so the 300 ms transfer time-out fires; the description shows it as 0.3
    // seconds.
    server.enqueue(silence());
    const NetworkingError error = errorOf(send(endpointAt(u"/slow"_s)));
    ASSERT_TRUE(error.transportError());
    EXPECT_EQ(error.transportError()->code, QNetworkReply::TimeoutError);
    EXPECT_EQ(error.errorDescription(), u"Unknown error. The request timed out: nothing moved for 0.3 seconds."_s);
}

TEST_F(HTTPClientTest, OversizedReplyFails)
{
    // A reply beyond the size cap is cut off and fails as a transport error instead of being read whole,
    // whether it states its length, comes in chunks or ends with the connection.
    using Framing = LoopbackHttpServer::Framing;
    // This answer states its length and runs 1024 bytes past the cap. The two 1 GiB answers below
    // have no stated length, so the cap must be enforced while reading.
    server.enqueue({200, {}, QByteArray(HTTPClient::maximumReplySize + 1024, 'x')});
    server.enqueue(LoopbackHttpServer::huge(qint64(1) << 30, Framing::Chunked));
    server.enqueue(LoopbackHttpServer::huge(qint64(1) << 30, Framing::UntilClose));
    for (int i = 0; i < 3; ++i) {
        const NetworkingError error = errorOf(send(endpointAt(u"/big"_s)));
        EXPECT_FALSE(error.cause());
        ASSERT_TRUE(error.transportError());
        EXPECT_TRUE(error.transportError()->description.contains(u"larger than 4194304 bytes"_s));
    }
    // This total covers all three answers. Staying under 1 GiB shows both huge ones were stopped
    // long before their end.
    EXPECT_LT(server.bodyBytesWritten(), qint64(1) << 30) << "the huge replies were cut off";
}

TEST_F(HTTPClientTest, ATricklingReplyEndsAtTheDeadline)
{
    // One byte at a time never stalls the transfer; the deadline ends the request all the same.
    client.setDeadline(std::chrono::milliseconds(300));
    LoopbackHttpServer::Answer trickling{200, {}, R"({"name":"slow"})"};
    // At 50 ms a byte, the 15-byte body needs about 750 ms, well past the 300 ms deadline. Yet no
    // single gap comes near a stall time-out.
    trickling.trickleMs = 50;
    server.enqueue(trickling);
    const NetworkingError error = errorOf(send(endpointAt(u"/trickle"_s)));
    ASSERT_TRUE(error.transportError());
    EXPECT_EQ(error.transportError()->code, QNetworkReply::TimeoutError);
    EXPECT_EQ(error.errorDescription(), u"Unknown error. The request did not end within 0.3 seconds."_s);
}

TEST_F(HTTPClientTest, CancelledRequestCompletesOnce)
{
    // A cancelled request ends with the transport's cancellation, and only once.
    server.enqueue(silence());
    // Counting calls makes a second completion, for example one caused by the second cancel,
    // visible.
    int completions = 0;
    std::optional<Result<Item>> result;
    PendingRequest pending = client.sendRequest<Item, Problem>(endpointAt(u"/slow"_s), true, [&](const Result<Item> &r) {
        ++completions;
        result = r;
    });
    // Waiting until the server holds the request means cancel stops a running transfer, not one
    // that has not yet gone out.
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_TRUE(pending.isRunning());
    pending.cancel();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(errorOf(result).transportError()->code, QNetworkReply::OperationCanceledError);
    // A cancel after completion must neither run the completion again nor leave the request
    // running.
    pending.cancel();
    EXPECT_FALSE(pending.isRunning());
    EXPECT_EQ(completions, 1);
}

TEST_F(HTTPClientTest, RefusedAddressesSendNothing)
{
    // Plain http to another host, or an upload without a body, is InvalidURL as it is; nothing goes out.
    Endpoint insecure = endpointAt(u"/x"_s);
    // The scheme is still the server's http, so plain http to a non-loopback host is refused
    // before sending.
    insecure.host = u"example.com"_s;
    EXPECT_EQ(errorOf(send(insecure)).kind(), NetworkingError::Kind::InvalidURL);

    std::optional<Result<Item>> result;
    // No fileUpload is set on this endpoint. The refusal still arrives asynchronously, hence the
    // wait.
    client.upload<Item, Problem>(endpointAt(u"/up"_s, HTTPMethod::Post), true, [&](const Result<Item> &r) { result = r; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(errorOf(result).kind(), NetworkingError::Kind::InvalidURL);
    // Neither refused request reached the server.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(HTTPClientTest, UploadSendsTheMultipartBody)
{
    // The body's bytes with their length and the multipart type, which replaces the endpoint's own; progress reaches the end.
    Endpoint endpoint = endpointAt(u"/upload"_s, HTTPMethod::Post);
    // A JSON type is set so the test can show the multipart type replacing it.
    endpoint.headers = {{u"Content-Type"_s, u"application/json"_s}};
    endpoint.fileUpload = FileUpload(
        [](FileUpload &u) { u.append("xyz"_ba, u"file"_s, u"a.png"_s, u"image/png"_s); }, u"Boundary-FIXED"_s);
    server.enqueue({201, {}, R"({"name":"stored"})"});

    std::optional<Result<Item>> result;
    qint64 lastSent = -1;
    qint64 lastTotal = -1;
    client.upload<Item, Problem>(
        endpoint, true, [&](const Result<Item> &r) { result = r; },
        [&](qint64 sent, qint64 total) {
            // Calls whose total is not yet known are skipped, so the kept values come from reports
            // with a real total.
            if (total > 0) {
                lastSent = sent;
                lastTotal = total;
            }
        });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(std::holds_alternative<Item>(*result));

    const QByteArray expected = "--Boundary-FIXED\r\n"
                                "Content-Disposition: form-data; name=\"file\"; filename=\"a.png\"\r\n"
                                "Content-Type: image/png\r\n\r\nxyz\r\n--Boundary-FIXED--";
    const auto &request = server.requests().value(0);
    EXPECT_EQ(request.body, expected);
    EXPECT_EQ(request.header("Content-Length"), QByteArray::number(expected.size()));
    EXPECT_EQ(request.header("Content-Type"), "multipart/form-data; boundary=Boundary-FIXED");
    // The reported total equals the body length, and the last report has sent all of it.
    EXPECT_EQ(lastTotal, expected.size());
    EXPECT_EQ(lastSent, lastTotal);
}

TEST_F(HTTPClientTest, LogLinesNeverCarryTheQuery)
{
    // The request line names method and scheme://host/path only; with logging off only decode failures are written.
    QLoggingCategory::setFilterRules(u"paneo.*=true"_s);
    LogCapture log("*");
    Endpoint endpoint = endpointAt(u"/v1/shortLinks"_s, HTTPMethod::Post);
    // These values act as markers, searched for in the captured lines at the end.
    endpoint.parameters = QMap<QString, QString>{{u"key"_s, u"SECRET-KEY-123"_s}, {u"token"_s, u"TOKEN-456"_s}};
    server.enqueue({200, {}, R"({"name":"ok"})"});
    send(endpoint);
    server.enqueue({500, {}, "broken"});
    send(endpoint);
    // The request line holds the method and the address up to the path, including the port, with
    // no query.
    EXPECT_TRUE(log.contains(QtInfoMsg, u"🌐 POST "_s + server.url(u"/v1/shortLinks"_s).toString()));

    log.clear();
    server.enqueue({200, {}, "not json"});
    // With logging off the request line is dropped, but a decode failure is still written as
    // critical.
    send(endpoint, false);
    EXPECT_FALSE(log.contains(QtInfoMsg, u"🌐"_s)) << "no request line with logging off";
    EXPECT_TRUE(log.contains(QtCriticalMsg, u"🌐 Error decoding response: "_s));

    // A refused connection's transport text must not leak the query either.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    // The same endpoint, query included, goes to a closed port, so the transport's refusal text is
    // checked too.
    endpoint.port = closed.serverPort();
    closed.close();
    const NetworkingError refused = errorOf(send(endpoint));
    EXPECT_FALSE(refused.errorDescription().contains(u"SECRET-KEY-123"_s));

    // log.clear() came earlier, so only lines from the decode case and the refused connection are
    // checked here.
    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(u"SECRET-KEY-123"_s)) << qPrintable(line);
        EXPECT_FALSE(line.contains(u"TOKEN-456"_s)) << qPrintable(line);
    }
}
