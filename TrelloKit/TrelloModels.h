#pragma once

#include "LabelColor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace TrelloKit {

// The board's records. Every JSON key equals the field name. Replies read
// with fromJson(): a required field that is missing, null or of another JSON
// type fails the whole record; keys a record does not name are ignored.

struct MeResponse {
    QString id;

    static std::optional<MeResponse> fromJson(const QJsonObject &object);
    static std::optional<MeResponse> fromJson(const QJsonDocument &document);
};

struct Board {
    QString id;
    QString name;
    bool closed = false;

    static std::optional<Board> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};

struct List {
    QString id;
    QString name;
    bool closed = false;
    QString idBoard;
    double pos = 0;

    static std::optional<List> fromJson(const QJsonObject &object);
    static std::optional<List> fromJson(const QJsonDocument &document);
    QJsonObject toJson() const;
};

struct Member {
    QString id;
    QString fullName;
    QString username;

    static std::optional<Member> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};

struct Card {
    QString id;

    static std::optional<Card> fromJson(const QJsonObject &object);
    static std::optional<Card> fromJson(const QJsonDocument &document);
};

// A board label. Boards have labels without a colour (and may gain colours
// newer than ours); such a label reads with no colour instead of failing
// the whole list.
struct LabelResponse {
    QString id;
    QString idBoard;
    QString name;
    std::optional<LabelColor> color;

    static std::optional<LabelResponse> fromJson(const QJsonObject &object);
    static std::optional<LabelResponse> fromJson(const QJsonDocument &document);
    QJsonObject toJson() const;
};

// Only the attachment's id is needed; the rest is kept when the board sends it.
struct CreateAttachmentResponse {
    QString id;
    std::optional<QString> name;
    std::optional<QString> fileName;
    std::optional<QString> mimeType;
    std::optional<QString> url;
    std::optional<qint64> bytes;

    static std::optional<CreateAttachmentResponse> fromJson(const QJsonDocument &document);
};

// Records written as request parameters.

struct CreateLabelRequest {
    QString name;
    LabelColor color;
    QString idBoard;

    QJsonObject toJson() const;
};

struct CreateListRequest {
    QString name;
    QString idBoard;
    QString pos;

    QJsonObject toJson() const;
};

// idLabels and idMembers hold identifiers separated by ",", or nothing.
struct CreateCardRequest {
    QString name;
    QString idList;
    QString desc;
    QString idLabels;
    QString pos;
    QString idMembers;

    QJsonObject toJson() const;
};

// Written as the text "true" or "false", as the board's query expects.
struct CreateAttachmentRequest {
    bool setCover = false;

    QJsonObject toJson() const;
};

// The account's application key and access token, sent with every request.
// Secrets: they travel only in request queries, which are never logged.
struct AuthorizationParameters {
    QString key;
    QString token;

    QJsonObject toJson() const;
};

// The board's error answer. It names no fields, so any JSON body reads as one.
struct TrelloError {
    static std::optional<TrelloError> fromJson(const QJsonDocument &document);
    QJsonObject toJson() const { return {}; }
    QString localizedDescription() const;
};

// A reply that is a JSON array of records, read as a whole.
template<typename Record>
struct JsonArray {
    QList<Record> items;

    static std::optional<JsonArray> fromJson(const QJsonDocument &document)
    {
        if (!document.isArray())
            return std::nullopt;
        JsonArray array;
        const QJsonArray values = document.array();
        for (const QJsonValue &value : values) {
            if (!value.isObject())
                return std::nullopt;
            std::optional<Record> record = Record::fromJson(value.toObject());
            if (!record)
                return std::nullopt;
            array.items.append(std::move(*record));
        }
        return array;
    }
};

} // namespace TrelloKit
