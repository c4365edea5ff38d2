// The short-link client against a loopback service: the request it sends, the
// short link it hands on, and the service's error replies.

#include "sharing/ShortLinkClient.h"

#include <LogCapture.h>
#include <LoopbackHttpServer.h>
#include <WaitUntil.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace NetworkingKit;
using paneo::DynamicLinkError;
using paneo::ShortLinkClient;
using paneo::test::LogCapture;
using paneo::test::LoopbackHttpServer;

namespace {

class ShortLinkClientTest : public testing::Test
{
protected:
    // The HTTP layer's request lines are debug output of our own categories.
    void SetUp() override { QLoggingCategory::setFilterRules(u"paneo.*=true"_s); }

    Result<QString> shorten(const QString &link)
    {
        std::optional<Result<QString>> result;
        shortener.shorten(link, u"https://share.example.com"_s, u"SHORT"_s,
                          [&](const Result<QString> &r) { result = r; });
        EXPECT_TRUE(paneo::test::waitUntil([&] { return result.has_value(); }));
        return result.value_or(NetworkingError::noResponse());
    }

    LoopbackHttpServer server;
    QNetworkAccessManager network;
    HTTPClient http{&network};
    ShortLinkClient shortener{server.url(), {u"Qx7Lm2Vr9+Tn4/Wb8"_s}, &http};
};

} // namespace

TEST_F(ShortLinkClientTest, SendsOneJsonRequestAndHandsOnTheLink)
{
    // POST /v1/shortLinks with exactly the query item key (its "+" and "/" intact), the JSON type and the request record.
    server.enqueue({200, {}, R"({"shortLink":"https://share.example.com/abc","previewLink":"x"})"});
    const Result<QString> result = shorten(u"https://files.example.com/o/a?alt=media&token=1"_s);

    ASSERT_TRUE(std::holds_alternative<QString>(result));
    EXPECT_EQ(std::get<QString>(result), u"https://share.example.com/abc"_s);
    const auto &request = server.requests().value(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/shortLinks?key=Qx7Lm2Vr9%2BTn4%2FWb8");
    EXPECT_EQ(request.header("Content-Type"), "application/json;charset=utf-8");
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(),
              (QJsonObject{{u"dynamicLinkInfo"_s,
                            QJsonObject{{u"domainUriPrefix"_s, u"https://share.example.com"_s},
                                        {u"link"_s, u"https://files.example.com/o/a?alt=media&token=1"_s}}},
                           {u"suffix"_s, QJsonObject{{u"option"_s, u"SHORT"_s}}}}));
}

TEST_F(ShortLinkClientTest, ServiceErrors)
{
    // A reply without shortLink is a decode error (logged by the HTTP layer and the client); error bodies read as DynamicLinkError when they are objects.
    const LogCapture log("*");
    server.enqueue({200, {}, R"({"previewLink":"x"})"});
    const Result<QString> missing = shorten(u"https://files.example.com/a"_s);
    ASSERT_TRUE(std::holds_alternative<NetworkingError>(missing));
    const NetworkingError &decode = std::get<NetworkingError>(missing);
    ASSERT_TRUE(decode.cause());
    EXPECT_EQ(decode.cause()->kind(), NetworkingError::Kind::Decode);
    EXPECT_TRUE(log.contains(u"Error decoding response"_s));
    EXPECT_TRUE(log.contains(u"[ShortLinkClient] Unknown error. Decode error"_s));

    server.enqueue({400, {}, R"({"error":{"code":400,"message":"Bad link","status":"INVALID_ARGUMENT",
        "details":[{"@type":"type.googleapis.com/google.rpc.BadRequest",
                    "fieldViolations":[{"description":"link is not allowed"}]}]}})"});
    const Result<QString> rejected = shorten(u"https://files.example.com/a"_s);
    ASSERT_TRUE(std::holds_alternative<NetworkingError>(rejected));
    const NetworkingError *server400 = std::get<NetworkingError>(rejected).cause();
    ASSERT_TRUE(server400);
    EXPECT_EQ(server400->kind(), NetworkingError::Kind::ServerError);
    const DynamicLinkError *value = server400->serverValue<DynamicLinkError>();
    ASSERT_TRUE(value && value->error);
    EXPECT_EQ(value->error->code, 400);
    EXPECT_EQ(value->error->message, u"Bad link"_s);
    EXPECT_EQ(value->error->status, u"INVALID_ARGUMENT"_s);
    ASSERT_TRUE(value->error->details && value->error->details->size() == 1);
    const auto &detail = value->error->details->first();
    EXPECT_EQ(detail.type, u"type.googleapis.com/google.rpc.BadRequest"_s);
    ASSERT_TRUE(detail.fieldViolations && detail.fieldViolations->size() == 1);
    EXPECT_EQ(detail.fieldViolations->first().fieldViolationDescription, u"link is not allowed"_s);

    server.enqueue({400, {}, "Bad Request"});
    const Result<QString> text = shorten(u"https://files.example.com/a"_s);
    ASSERT_TRUE(std::holds_alternative<NetworkingError>(text));
    EXPECT_EQ(std::get<NetworkingError>(text).errorDescription(), u"Unknown error. Unexpected status code 400"_s);
}

TEST(DynamicLinkError, ReadsAnyObjectOnly)
{
    // Absent and null fields stay empty; arrays, non-JSON and fields of the wrong type do not read.
    const struct {
        const char *json;
        bool reads;
    } cases[] = {
        {"{}", true},
        {R"({"error":null})", true},
        {R"({"error":{"code":null,"details":[]}})", true},
        {R"({"unrelated":[1,2]})", true},
        {"[]", false},
        {"not json", false},
        {R"({"error":{"code":"400"}})", false},
        {R"({"error":{"code":4.5}})", false},
        {R"({"error":{"details":[{"fieldViolations":[{"description":7}]}]}})", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DynamicLinkError::fromJson(QJsonDocument::fromJson(c.json)).has_value(), c.reads) << c.json;
    EXPECT_FALSE(DynamicLinkError::fromJson(QJsonDocument::fromJson("{}"))->error.has_value());
}
