// The board's nine requests: method, path, the one header, no body, and the
// query made of the request record and the key and token.

#include "QtPrinters.h"
#include "TrelloEndpoint.h"

#include <gtest/gtest.h>

using namespace TrelloKit;
using namespace Qt::Literals::StringLiterals;
using NetworkingKit::Endpoint;
using NetworkingKit::HTTPMethod;

namespace {

const QUrl api(u"https://api.board.example"_s);
const AuthorizationParameters authorization{u"k3y"_s, u"t0ken"_s};

} // namespace

TEST(TrelloEndpointTest, EachRequestHasItsMethodPathAndQuery)
{
    // The table of requests, with identifiers that need no encoding.
    const NetworkingKit::FileUpload upload({});
    struct Case {
        Endpoint endpoint;
        HTTPMethod method;
        QString path;
        QStringList queryKeys;
    };
    const QStringList auth{u"key"_s, u"token"_s};
    const Case cases[] = {
        {TrelloEndpoint::me(api, authorization), HTTPMethod::Get, u"/1/members/me"_s, auth},
        {TrelloEndpoint::labelsForBoard(api, u"b1"_s, authorization), HTTPMethod::Get, u"/1/boards/b1/labels"_s, auth},
        {TrelloEndpoint::createLabel(api, {u"Bug Report"_s, LabelColor::red, u"b1"_s}, authorization),
         HTTPMethod::Post, u"/1/labels"_s, {u"color"_s, u"idBoard"_s, u"key"_s, u"name"_s, u"token"_s}},
        {TrelloEndpoint::allBoards(api, authorization), HTTPMethod::Get, u"/1/members/me/boards"_s, auth},
        {TrelloEndpoint::membersForBoard(api, u"b1"_s, authorization), HTTPMethod::Get, u"/1/boards/b1/members"_s,
         auth},
        {TrelloEndpoint::listsForBoard(api, u"b1"_s, authorization), HTTPMethod::Get, u"/1/boards/b1/lists"_s, auth},
        {TrelloEndpoint::createList(api, {u"Inbox"_s, u"b1"_s, u"top"_s}, authorization), HTTPMethod::Post,
         u"/1/lists"_s, {u"idBoard"_s, u"key"_s, u"name"_s, u"pos"_s, u"token"_s}},
        {TrelloEndpoint::createCard(api, {u"t"_s, u"l1"_s, u"d"_s, {}, u"top"_s, {}}, authorization),
         HTTPMethod::Post, u"/1/cards"_s,
         {u"desc"_s, u"idLabels"_s, u"idList"_s, u"idMembers"_s, u"key"_s, u"name"_s, u"pos"_s, u"token"_s}},
        {TrelloEndpoint::createAttachment(api, u"c1"_s, {true}, upload, authorization), HTTPMethod::Post,
         u"/1/cards/c1/attachments"_s, {u"key"_s, u"setCover"_s, u"token"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(c.endpoint.method, c.method);
        const std::optional<QUrl> url = c.endpoint.url();
        ASSERT_TRUE(url);
        EXPECT_EQ(url->path(), c.path);
        ASSERT_TRUE(c.endpoint.parameters);
        EXPECT_EQ(c.endpoint.parameters->keys(), c.queryKeys);
        EXPECT_EQ(c.endpoint.parameters->value(u"key"_s), u"k3y"_s);
        EXPECT_EQ(c.endpoint.parameters->value(u"token"_s), u"t0ken"_s);
        EXPECT_EQ(c.endpoint.headers,
                  (QMap<QString, QString>{{u"Content-Type"_s, u"application/json;charset=utf-8"_s}}));
        EXPECT_FALSE(c.endpoint.body);
        EXPECT_EQ(c.endpoint.fileUpload.has_value(), c.path.endsWith(u"attachments"));
    }
    const Endpoint card = TrelloEndpoint::createCard(api, {u"t"_s, u"l1"_s, u"d"_s, {}, u"top"_s, {}}, authorization);
    EXPECT_EQ(card.parameters->value(u"idLabels"_s, u"absent"_s), QString()) << "empty, but sent";
}

TEST(TrelloEndpointTest, IdentifiersFromRepliesStayOneEncodedPathSegment)
{
    // A board or card id that carries "/", "?", "%" or ".." cannot reach another resource.
    const QUrl prefixed(u"http://127.0.0.1:8080/trello/"_s);
    const Endpoint lists = TrelloEndpoint::listsForBoard(prefixed, u"../me/x?y%z"_s, authorization);
    const std::optional<QUrl> url = lists.url();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->path(QUrl::FullyEncoded), u"/trello/1/boards/..%2Fme%2Fx%3Fy%25z/lists"_s);
    EXPECT_EQ(url->port(), 8080);

    const Endpoint attachment = TrelloEndpoint::createAttachment(api, u"a/b"_s, {false}, NetworkingKit::FileUpload({}),
                                                                 authorization);
    EXPECT_EQ(attachment.url()->path(QUrl::FullyEncoded), u"/1/cards/a%2Fb/attachments"_s);
}

TEST(TrelloEndpointTest, QueryDictionariesTakeTextOnlyAndKeepTheFirstValue)
{
    EXPECT_FALSE(TrelloEndpoint::queryDictionary(QJsonObject{{u"a"_s, 1}}));
    EXPECT_EQ(TrelloEndpoint::queryDictionary(QJsonObject{}), (QMap<QString, QString>{}));
    const auto merged = TrelloEndpoint::mergedQueryDictionary(
        {QJsonObject{{u"name"_s, u"first"_s}}, QJsonObject{{u"pos"_s, 3}}, QJsonObject{{u"name"_s, u"second"_s},
                                                                                        {u"key"_s, u"k"_s}}});
    EXPECT_EQ(merged, (QMap<QString, QString>{{u"name"_s, u"first"_s}, {u"key"_s, u"k"_s}}));
}
