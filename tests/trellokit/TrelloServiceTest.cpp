// The board client against a fake board on loopback: which board, list and
// member the look-ups pick, the errors a caller meets, and what an attachment
// upload and a card carry on the wire.

#include "FakeTrelloBoard.h"
#include "QtPrinters.h"
#include "TrelloService.h"
#include "WaitUntil.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace TrelloKit;
using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;
using NetworkingKit::NetworkingError;

namespace {

class TrelloServiceTest : public ::testing::Test
{
protected:
    TrelloServiceTest()
        : board(u"k3y"_s, u"t0k+en"_s)
        , http(&network)
        , service(board.url(), {u"k3y"_s, u"t0k+en"_s}, &http)
    {
    }

    // Runs one operation to its completion.
    template<typename T, typename Start>
    ServiceResult<T> run(Start start)
    {
        std::optional<ServiceResult<T>> result;
        int calls = 0;
        start([&](const ServiceResult<T> &value) {
            result = value;
            ++calls;
        });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(calls, 1);
        return result.value_or(ServiceError(NetworkingError::noResponse()));
    }

    FakeTrelloBoard board;
    QNetworkAccessManager network;
    NetworkingKit::HTTPClient http;
    TrelloService service;
};

template<typename T>
const T &value(const ServiceResult<T> &result)
{
    static const T none{};
    const T *found = std::get_if<T>(&result);
    EXPECT_TRUE(found) << (found ? "" : errorDescription(std::get<ServiceError>(result)).toStdString());
    return found ? *found : none;
}

} // namespace

TEST_F(TrelloServiceTest, LookUpsPickTheFirstOpenMatchInAnswerOrder)
{
    // Closed boards and lists never match; a member matches on either name, in answer order.
    board.addBoard(u"Paneo"_s, true);
    const QString open = board.addBoard(u"Paneo"_s);
    board.addBoard(u"paneo"_s);
    board.addList(open, u"Paneo Feeback"_s, true);
    const QString list = board.addList(open, u"Paneo Feeback"_s);
    const QString byFullName = board.addMember(open, u"Ana"_s, u"someone"_s);
    board.addMember(open, u"Someone Else"_s, u"Ana"_s);

    const Board found = value(run<Board>([&](auto done) { return service.board(u"Paneo"_s, done); }));
    EXPECT_EQ(found.id, open);
    const auto foundList = value(run<std::optional<List>>([&](auto done) {
        return service.list(u"Paneo Feeback"_s, open, done);
    }));
    ASSERT_TRUE(foundList);
    EXPECT_EQ(foundList->id, list);
    const auto member = value(run<std::optional<Member>>([&](auto done) { return service.member(u"Ana"_s, open, done); }));
    ASSERT_TRUE(member);
    EXPECT_EQ(member->id, byFullName);

    EXPECT_FALSE(value(run<std::optional<Member>>([&](auto done) { return service.member(u"ana"_s, open, done); })));
    EXPECT_FALSE(value(run<std::optional<List>>([&](auto done) { return service.list(u"paneo feeback"_s, open, done); })));
}

TEST_F(TrelloServiceTest, FailuresReachTheCallerTyped)
{
    // No open board, a wrong token, an error answer and an unreadable answer.
    board.addBoard(u"Paneo"_s, true);
    const auto none = run<Board>([&](auto done) { return service.board(u"Paneo"_s, done); });
    ASSERT_TRUE(std::holds_alternative<ServiceError>(none));
    EXPECT_EQ(errorDescription(std::get<ServiceError>(none)), u"No board found"_s);

    TrelloService wrongToken(board.url(), {u"k3y"_s, u"t0k en"_s}, &http);
    const auto unauthorized = run<MeResponse>([&](auto done) { return wrongToken.me(done); });
    ASSERT_TRUE(std::holds_alternative<ServiceError>(unauthorized));
    EXPECT_EQ(errorDescription(std::get<ServiceError>(unauthorized)), u"Unknown error. Session expired"_s);

    board.script("GET", QRegularExpression(u"/labels$"_s), {500, {}, R"({"message":"down"})"});
    const auto serverError = run<QList<LabelResponse>>([&](auto done) { return service.labels(u"b"_s, done); });
    ASSERT_TRUE(std::holds_alternative<ServiceError>(serverError));
    const auto &networking = std::get<NetworkingError>(std::get<ServiceError>(serverError));
    ASSERT_TRUE(networking.cause());
    EXPECT_EQ(networking.cause()->kind(), NetworkingError::Kind::ServerError);

    board.script("POST", QRegularExpression(u"^/1/cards$"_s), {200, {}, R"({"name":"no id"})"});
    const auto undecodable = run<Card>([&](auto done) { return service.createCard({}, done); });
    ASSERT_TRUE(std::holds_alternative<ServiceError>(undecodable));
    EXPECT_EQ(errorDescription(std::get<ServiceError>(undecodable)), u"Unknown error. Decode error"_s);
}

TEST_F(TrelloServiceTest, CardTextsArriveAsSentInTheQuery)
{
    // Markdown, line breaks, "+" and "&" travel percent-encoded and decode unchanged.
    const CreateCardRequest request{u"Bug Report | C++ & Qt"_s, u"l1"_s, u"**Name:** Ana\n\n1+1=2 ?x=y#z"_s,
                                    QString(), u"top"_s, QString()};
    const Card card = value(run<Card>([&](auto done) { return service.createCard(request, done); }));
    ASSERT_EQ(board.cards().size(), 1);
    EXPECT_EQ(card.id, board.cards()[0][u"id"_s]);
    EXPECT_EQ(board.cards()[0][u"name"_s], request.name);
    EXPECT_EQ(board.cards()[0][u"desc"_s], request.desc);
    EXPECT_TRUE(board.cards()[0].contains(u"idLabels"_s));
    EXPECT_EQ(board.cards()[0][u"idMembers"_s], QString());
}

TEST_F(TrelloServiceTest, AnAttachmentIsOneFilePartWithAnEscapedName)
{
    // The file goes as the part "file" under its own name; a quote or line break cannot break the header.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"shot \"1\"\r\nX-Evil: 1.png"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG bytes");
    file.close();

    const std::optional<NetworkingKit::FileUpload> upload = attachmentUpload(QUrl::fromLocalFile(path));
    ASSERT_TRUE(upload);
    EXPECT_FALSE(attachmentUpload(QUrl::fromLocalFile(dir.filePath(u"gone.txt"_s))));
    EXPECT_FALSE(attachmentUpload(QUrl::fromLocalFile(dir.path()))) << "a folder is no file";

    const auto reply = value(run<CreateAttachmentResponse>([&](auto done) {
        return service.createAttachment(u"card/1"_s, true, *upload, done);
    }));
    EXPECT_FALSE(reply.id.isEmpty());
    ASSERT_EQ(board.attachments().size(), 1);
    const FakeTrelloBoard::Attachment &attachment = board.attachments()[0];
    EXPECT_EQ(attachment.cardId, u"card/1"_s);
    EXPECT_EQ(board.calls().last().rawPath, "/1/cards/card%2F1/attachments");
    EXPECT_TRUE(attachment.setCover);
    ASSERT_EQ(attachment.parts.size(), 1);
    const FakeTrelloBoard::Part &part = attachment.parts[0];
    EXPECT_EQ(part.name, u"file"_s);
    EXPECT_EQ(part.disposition,
              R"(Content-Disposition: form-data; name="file"; filename="shot %221%22%0D%0AX-Evil: 1.png")");
    EXPECT_EQ(part.contentType, "image/png");
    EXPECT_EQ(part.data, "\x89PNG bytes");
}
