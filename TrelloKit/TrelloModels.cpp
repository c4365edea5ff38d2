#include "TrelloModels.h"

using namespace Qt::Literals::StringLiterals;

namespace TrelloKit {

namespace {

// Reads required fields; the first missing or mistyped one marks the record failed.
class FieldReader
{
public:
    explicit FieldReader(const QJsonObject &object)
        : m_object(object)
    {
    }

    QString text(QStringView key)
    {
        const QJsonValue value = m_object.value(key);
        m_ok = m_ok && value.isString();
        return value.toString();
    }

    bool boolean(QStringView key)
    {
        const QJsonValue value = m_object.value(key);
        m_ok = m_ok && value.isBool();
        return value.toBool();
    }

    double number(QStringView key)
    {
        const QJsonValue value = m_object.value(key);
        m_ok = m_ok && value.isDouble();
        return value.toDouble();
    }

    std::optional<QString> optionalText(QStringView key) const
    {
        const QJsonValue value = m_object.value(key);
        return value.isString() ? std::optional(value.toString()) : std::nullopt;
    }

    bool ok() const { return m_ok; }

private:
    const QJsonObject &m_object;
    bool m_ok = true;
};

template<typename Record>
std::optional<Record> fromDocument(const QJsonDocument &document)
{
    if (!document.isObject())
        return std::nullopt;
    return Record::fromJson(document.object());
}

template<typename Record>
std::optional<Record> checked(const FieldReader &reader, Record record)
{
    if (!reader.ok())
        return std::nullopt;
    return record;
}

} // namespace

std::optional<MeResponse> MeResponse::fromJson(const QJsonObject &object)
{
    FieldReader reader(object);
    return checked(reader, MeResponse{reader.text(u"id")});
}

std::optional<MeResponse> MeResponse::fromJson(const QJsonDocument &document)
{
    return fromDocument<MeResponse>(document);
}

std::optional<Board> Board::fromJson(const QJsonObject &object)
{
    FieldReader reader(object);
    Board board;
    board.id = reader.text(u"id");
    board.name = reader.text(u"name");
    board.closed = reader.boolean(u"closed");
    return checked(reader, board);
}

QJsonObject Board::toJson() const
{
    return {{u"id"_s, id}, {u"name"_s, name}, {u"closed"_s, closed}};
}

std::optional<List> List::fromJson(const QJsonObject &object)
{
    FieldReader reader(object);
    List list;
    list.id = reader.text(u"id");
    list.name = reader.text(u"name");
    list.closed = reader.boolean(u"closed");
    list.idBoard = reader.text(u"idBoard");
    list.pos = reader.number(u"pos");
    return checked(reader, list);
}

std::optional<List> List::fromJson(const QJsonDocument &document)
{
    return fromDocument<List>(document);
}

QJsonObject List::toJson() const
{
    return {{u"id"_s, id}, {u"name"_s, name}, {u"closed"_s, closed}, {u"idBoard"_s, idBoard}, {u"pos"_s, pos}};
}

std::optional<Member> Member::fromJson(const QJsonObject &object)
{
    FieldReader reader(object);
    Member member;
    member.id = reader.text(u"id");
    member.fullName = reader.text(u"fullName");
    member.username = reader.text(u"username");
    return checked(reader, member);
}

QJsonObject Member::toJson() const
{
    return {{u"id"_s, id}, {u"fullName"_s, fullName}, {u"username"_s, username}};
}

std::optional<Card> Card::fromJson(const QJsonObject &object)
{
    FieldReader reader(object);
    return checked(reader, Card{reader.text(u"id")});
}

std::optional<Card> Card::fromJson(const QJsonDocument &document)
{
    return fromDocument<Card>(document);
}

std::optional<LabelResponse> LabelResponse::fromJson(const QJsonObject &object)
{
    FieldReader reader(object);
    LabelResponse label;
    label.id = reader.text(u"id");
    label.idBoard = reader.text(u"idBoard");
    label.name = reader.text(u"name");
    if (const std::optional<QString> color = reader.optionalText(u"color"))
        label.color = LabelColor::fromRawValue(*color);
    return checked(reader, label);
}

std::optional<LabelResponse> LabelResponse::fromJson(const QJsonDocument &document)
{
    return fromDocument<LabelResponse>(document);
}

QJsonObject LabelResponse::toJson() const
{
    return {{u"id"_s, id},
            {u"idBoard"_s, idBoard},
            {u"name"_s, name},
            {u"color"_s, color ? QJsonValue(color->rawValue()) : QJsonValue(QJsonValue::Null)}};
}

std::optional<CreateAttachmentResponse> CreateAttachmentResponse::fromJson(const QJsonDocument &document)
{
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    FieldReader reader(object);
    CreateAttachmentResponse response;
    response.id = reader.text(u"id");
    response.name = reader.optionalText(u"name");
    response.fileName = reader.optionalText(u"fileName");
    response.mimeType = reader.optionalText(u"mimeType");
    response.url = reader.optionalText(u"url");
    if (const QJsonValue bytes = object.value(u"bytes"); bytes.isDouble())
        response.bytes = bytes.toInteger();
    return checked(reader, response);
}

QJsonObject CreateLabelRequest::toJson() const
{
    return {{u"name"_s, name}, {u"color"_s, color.rawValue()}, {u"idBoard"_s, idBoard}};
}

QJsonObject CreateListRequest::toJson() const
{
    return {{u"name"_s, name}, {u"idBoard"_s, idBoard}, {u"pos"_s, pos}};
}

QJsonObject CreateCardRequest::toJson() const
{
    return {{u"name"_s, name},         {u"idList"_s, idList}, {u"desc"_s, desc},
            {u"idLabels"_s, idLabels}, {u"pos"_s, pos},       {u"idMembers"_s, idMembers}};
}

QJsonObject CreateAttachmentRequest::toJson() const
{
    return {{u"setCover"_s, setCover ? u"true"_s : u"false"_s}};
}

QJsonObject AuthorizationParameters::toJson() const
{
    return {{u"key"_s, key}, {u"token"_s, token}};
}

std::optional<TrelloError> TrelloError::fromJson(const QJsonDocument &document)
{
    if (document.isNull())
        return std::nullopt;
    return TrelloError{};
}

QString TrelloError::localizedDescription() const
{
    return u"The operation couldn't be completed. (TrelloKit.TrelloError error 1.)"_s;
}

} // namespace TrelloKit
