// The board's records as they read from replies and write into requests:
// required fields, the optional label colour, the lenient attachment reply and
// the error record that reads from any JSON.

#include "QtPrinters.h"
#include "TrelloModels.h"

#include <gtest/gtest.h>

using namespace TrelloKit;
using namespace Qt::Literals::StringLiterals;

namespace {

QJsonDocument parse(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text));
}

} // namespace

TEST(TrelloModelsTest, RepliesReadOnlyWithEveryRequiredFieldOfItsType)
{
    // Which replies read, and which fail as a whole.
    struct Case {
        const char *json;
        bool reads;
    };
    const Case lists[] = {
        {R"({"id":"l","name":"Inbox","closed":false,"idBoard":"b","pos":16384,"extra":[1]})", true},
        {R"({"id":"l","name":"Inbox","closed":false,"idBoard":"b","pos":"top"})", false},
        {R"({"id":"l","name":"Inbox","closed":null,"idBoard":"b","pos":1})", false},
        {R"({"id":"l","name":"Inbox","closed":false,"pos":1})", false},
    };
    for (const Case &c : lists)
        EXPECT_EQ(List::fromJson(parse(c.json)).has_value(), c.reads) << c.json;

    const std::optional<List> list = List::fromJson(parse(lists[0].json));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->pos, 16384.0);

    const auto boards = JsonArray<Board>::fromJson(parse(R"([{"id":"1","name":"Paneo","closed":true,"url":"x"}])"));
    ASSERT_TRUE(boards);
    ASSERT_EQ(boards->items.size(), 1);
    EXPECT_EQ(boards->items[0].name, u"Paneo"_s);
    EXPECT_TRUE(boards->items[0].closed);
    EXPECT_FALSE(JsonArray<Board>::fromJson(parse(R"([{"id":"1","name":"Paneo","closed":true}, 3])")))
        << "one bad element fails the array";
    EXPECT_FALSE(JsonArray<Board>::fromJson(parse(R"({"id":"1"})")));
}

TEST(TrelloModelsTest, LabelsWithoutAKnownColourStillRead)
{
    // A board's label may have no colour (null or absent) or one we do not know.
    const auto labels = JsonArray<LabelResponse>::fromJson(parse(R"([
        {"id":"1","idBoard":"b","name":"Bug Report","color":"red"},
        {"id":"2","idBoard":"b","name":"Plain","color":null},
        {"id":"3","idBoard":"b","name":"Absent"},
        {"id":"4","idBoard":"b","name":"New","color":"teal_glow"}])"));
    ASSERT_TRUE(labels);
    ASSERT_EQ(labels->items.size(), 4);
    EXPECT_EQ(labels->items[0].color, LabelColor(LabelColor::red));
    EXPECT_FALSE(labels->items[1].color);
    EXPECT_FALSE(labels->items[2].color);
    EXPECT_FALSE(labels->items[3].color);
    EXPECT_FALSE(LabelResponse::fromJson(parse(R"({"id":"1","idBoard":"b","color":"red"})"))) << "the name is required";
}

TEST(TrelloModelsTest, AttachmentReplyNeedsOnlyItsId)
{
    // The board's attachment answer varies; only the id is used.
    const auto minimal = CreateAttachmentResponse::fromJson(parse(R"({"id":"a1"})"));
    ASSERT_TRUE(minimal);
    EXPECT_EQ(minimal->id, u"a1"_s);
    const auto full = CreateAttachmentResponse::fromJson(
        parse(R"({"id":"a2","bytes":12,"pos":16384.5,"name":"shot.png","isUpload":true})"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->bytes, 12);
    EXPECT_EQ(full->name, u"shot.png"_s);
    EXPECT_FALSE(CreateAttachmentResponse::fromJson(parse(R"({"name":"shot.png"})")));
}

TEST(TrelloModelsTest, LabelColoursRoundTripByName)
{
    // Thirty names: ten base colours, each also _dark and _light.
    EXPECT_EQ(LabelColor::fromRawValue(u"sky_dark"_s), LabelColor(LabelColor::sky_dark));
    EXPECT_EQ(LabelColor(LabelColor::green).rawValue(), u"green"_s);
    EXPECT_EQ(LabelColor(LabelColor::black_light).rawValue(), u"black_light"_s);
    EXPECT_EQ(LabelColor(LabelColor::pink_dark).rawValue(), u"pink_dark"_s);
    EXPECT_FALSE(LabelColor::fromRawValue(u"Green"_s));
    EXPECT_FALSE(LabelColor::fromRawValue(QString()));
}

TEST(TrelloModelsTest, RequestRecordsWriteTextOnly)
{
    // Every request field becomes a query parameter, so every value is text.
    EXPECT_EQ(CreateAttachmentRequest{true}.toJson().value(u"setCover"_s), QJsonValue(u"true"_s));
    EXPECT_EQ(CreateAttachmentRequest{false}.toJson().value(u"setCover"_s), QJsonValue(u"false"_s));
    const QJsonObject label = CreateLabelRequest{u"Bug Report"_s, LabelColor::sky_dark, u"b1"_s}.toJson();
    EXPECT_EQ(label.value(u"color"_s), QJsonValue(u"sky_dark"_s));
    EXPECT_EQ(label.keys(), (QStringList{u"color"_s, u"idBoard"_s, u"name"_s}));
}

TEST(TrelloModelsTest, TheErrorRecordReadsFromAnyJsonButNotFromText)
{
    EXPECT_TRUE(TrelloError::fromJson(parse("{}")));
    EXPECT_TRUE(TrelloError::fromJson(parse(R"({"message":"invalid id"})")));
    EXPECT_TRUE(TrelloError::fromJson(parse("[1,2]")));
    EXPECT_FALSE(TrelloError::fromJson(parse("invalid id")));
    EXPECT_FALSE(TrelloError::fromJson(QJsonDocument()));
}
