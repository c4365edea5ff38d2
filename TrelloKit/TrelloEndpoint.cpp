#include "TrelloEndpoint.h"

using namespace Qt::Literals::StringLiterals;
using NetworkingKit::HTTPMethod;

namespace TrelloKit::TrelloEndpoint {

namespace {

QString segment(const QString &identifier)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(identifier));
}

// The path is given encoded: literal parts are plain ASCII, identifiers go through segment().
Endpoint endpoint(const QUrl &api, const QString &encodedPath, HTTPMethod method, QMap<QString, QString> parameters)
{
    Endpoint result;
    result.scheme = api.scheme();
    result.host = api.host();
    result.port = api.port();
    QString prefix = api.path(QUrl::FullyEncoded);
    while (prefix.endsWith(u'/'))
        prefix.chop(1);
    result.path = prefix + encodedPath;
    result.isPathEncoded = true;
    result.method = method;
    result.headers = {{u"Content-Type"_s, u"application/json;charset=utf-8"_s}};
    result.parameters = std::move(parameters);
    return result;
}

QMap<QString, QString> authorizationOnly(const AuthorizationParameters &authorization)
{
    return queryDictionary(authorization.toJson()).value_or(QMap<QString, QString>());
}

} // namespace

Endpoint me(const QUrl &api, const AuthorizationParameters &authorization)
{
    return endpoint(api, u"/1/members/me"_s, HTTPMethod::Get, authorizationOnly(authorization));
}

Endpoint labelsForBoard(const QUrl &api, const QString &boardId, const AuthorizationParameters &authorization)
{
    return endpoint(api, u"/1/boards/"_s + segment(boardId) + u"/labels"_s, HTTPMethod::Get,
                    authorizationOnly(authorization));
}

Endpoint createLabel(const QUrl &api, const CreateLabelRequest &request, const AuthorizationParameters &authorization)
{
    return endpoint(api, u"/1/labels"_s, HTTPMethod::Post,
                    mergedQueryDictionary({request.toJson(), authorization.toJson()}));
}

Endpoint allBoards(const QUrl &api, const AuthorizationParameters &authorization)
{
    return endpoint(api, u"/1/members/me/boards"_s, HTTPMethod::Get, authorizationOnly(authorization));
}

Endpoint membersForBoard(const QUrl &api, const QString &boardId, const AuthorizationParameters &authorization)
{
    return endpoint(api, u"/1/boards/"_s + segment(boardId) + u"/members"_s, HTTPMethod::Get,
                    authorizationOnly(authorization));
}

Endpoint listsForBoard(const QUrl &api, const QString &boardId, const AuthorizationParameters &authorization)
{
    return endpoint(api, u"/1/boards/"_s + segment(boardId) + u"/lists"_s, HTTPMethod::Get,
                    authorizationOnly(authorization));
}

Endpoint createList(const QUrl &api, const CreateListRequest &request, const AuthorizationParameters &authorization)
{
    return endpoint(api, u"/1/lists"_s, HTTPMethod::Post,
                    mergedQueryDictionary({request.toJson(), authorization.toJson()}));
}

Endpoint createCard(const QUrl &api, const CreateCardRequest &request, const AuthorizationParameters &authorization)
{
    return endpoint(api, u"/1/cards"_s, HTTPMethod::Post,
                    mergedQueryDictionary({request.toJson(), authorization.toJson()}));
}

Endpoint createAttachment(const QUrl &api, const QString &cardId, const CreateAttachmentRequest &request,
                          const NetworkingKit::FileUpload &upload, const AuthorizationParameters &authorization)
{
    Endpoint result = endpoint(api, u"/1/cards/"_s + segment(cardId) + u"/attachments"_s, HTTPMethod::Post,
                               mergedQueryDictionary({request.toJson(), authorization.toJson()}));
    result.fileUpload = upload;
    return result;
}

std::optional<QMap<QString, QString>> queryDictionary(const QJsonObject &object)
{
    QMap<QString, QString> parameters;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        parameters.insert(it.key(), it.value().toString());
    }
    return parameters;
}

QMap<QString, QString> mergedQueryDictionary(const QList<QJsonObject> &objects)
{
    QMap<QString, QString> merged;
    for (const QJsonObject &object : objects) {
        const std::optional<QMap<QString, QString>> parameters = queryDictionary(object);
        if (!parameters)
            continue;
        for (auto it = parameters->cbegin(); it != parameters->cend(); ++it) {
            if (!merged.contains(it.key()))
                merged.insert(it.key(), it.value());
        }
    }
    return merged;
}

} // namespace TrelloKit::TrelloEndpoint
