#pragma once

#include "TrelloModels.h"

#include <HTTPEndpoint.h>

#include <QJsonObject>
#include <QMap>
#include <QUrl>

#include <optional>

// The requests the application makes of the board's REST interface (version 1).
// Every request carries the key and token and all its data as query
// parameters; none has a body, and each declares the JSON content type.
// Identifiers that came from the board are percent-encoded as one path segment.
namespace TrelloKit::TrelloEndpoint {

using NetworkingKit::Endpoint;

// GET /1/members/me
Endpoint me(const QUrl &api, const AuthorizationParameters &authorization);
// GET /1/boards/<board>/labels
Endpoint labelsForBoard(const QUrl &api, const QString &boardId, const AuthorizationParameters &authorization);
// POST /1/labels
Endpoint createLabel(const QUrl &api, const CreateLabelRequest &request, const AuthorizationParameters &authorization);
// GET /1/members/me/boards
Endpoint allBoards(const QUrl &api, const AuthorizationParameters &authorization);
// GET /1/boards/<board>/members
Endpoint membersForBoard(const QUrl &api, const QString &boardId, const AuthorizationParameters &authorization);
// GET /1/boards/<board>/lists
Endpoint listsForBoard(const QUrl &api, const QString &boardId, const AuthorizationParameters &authorization);
// POST /1/lists
Endpoint createList(const QUrl &api, const CreateListRequest &request, const AuthorizationParameters &authorization);
// POST /1/cards
Endpoint createCard(const QUrl &api, const CreateCardRequest &request, const AuthorizationParameters &authorization);
// POST /1/cards/<card>/attachments with the file as a multipart body; send it with upload().
Endpoint createAttachment(const QUrl &api, const QString &cardId, const CreateAttachmentRequest &request,
                          const NetworkingKit::FileUpload &upload, const AuthorizationParameters &authorization);

// The object as query parameters when every value is text; none otherwise.
std::optional<QMap<QString, QString>> queryDictionary(const QJsonObject &object);
// The objects' parameters together; a key already present keeps its first value.
QMap<QString, QString> mergedQueryDictionary(const QList<QJsonObject> &objects);

} // namespace TrelloKit::TrelloEndpoint
