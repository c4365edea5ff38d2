#pragma once

#include "TrelloModels.h"

#include <HTTPClient.h>

#include <QUrl>

#include <functional>
#include <optional>
#include <variant>

namespace TrelloKit {

// The service's own failure.
class TrelloServiceError
{
public:
    enum class Kind { noBoardFound };

    static TrelloServiceError noBoardFound() { return TrelloServiceError(Kind::noBoardFound); }

    Kind kind() const { return m_kind; }
    // "No board found"
    QString errorDescription() const;

    friend bool operator==(const TrelloServiceError &, const TrelloServiceError &) = default;

private:
    explicit TrelloServiceError(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
};

// Why a board operation failed: the HTTP layer's error or the service's own.
using ServiceError = std::variant<NetworkingKit::NetworkingError, TrelloServiceError>;
QString errorDescription(const ServiceError &error);

template<typename T>
using ServiceResult = std::variant<T, ServiceError>;

// The multipart body of one attachment: the whole file under the part name
// "file" with its own name; none when the file cannot be read.
std::optional<NetworkingKit::FileUpload> attachmentUpload(const QUrl &fileUrl);

// The operations of the board that feedback needs. Each completion runs
// once, later, on the caller's thread; a cancelled request completes with the
// transport's cancellation.
class ITrelloService
{
public:
    template<typename T>
    using Completion = std::function<void(const ServiceResult<T> &result)>;

    virtual ~ITrelloService() = default;

    virtual NetworkingKit::PendingRequest me(Completion<MeResponse> completion) = 0;
    virtual NetworkingKit::PendingRequest labels(const QString &boardId, Completion<QList<LabelResponse>> completion) = 0;
    // The first open board of that name; noBoardFound when there is none.
    virtual NetworkingKit::PendingRequest board(const QString &name, Completion<Board> completion) = 0;
    // The first member whose full name or user name is the name; none when no one matches.
    virtual NetworkingKit::PendingRequest member(const QString &name, const QString &boardId,
                                                 Completion<std::optional<Member>> completion) = 0;
    // The first open list of that name; none when there is none.
    virtual NetworkingKit::PendingRequest list(const QString &name, const QString &boardId,
                                               Completion<std::optional<List>> completion) = 0;
    virtual NetworkingKit::PendingRequest createList(const CreateListRequest &request, Completion<List> completion) = 0;
    virtual NetworkingKit::PendingRequest createCard(const CreateCardRequest &request, Completion<Card> completion) = 0;
    virtual NetworkingKit::PendingRequest createLabel(const CreateLabelRequest &request,
                                                      Completion<LabelResponse> completion) = 0;
    // Uploads a body made by attachmentUpload(), so that a file is read
    // before anything is created for it.
    virtual NetworkingKit::PendingRequest createAttachment(const QString &cardId, bool setCover,
                                                           const NetworkingKit::FileUpload &upload,
                                                           Completion<CreateAttachmentResponse> completion) = 0;
};

// The board client over the HTTP layer. Names are compared as whole texts,
// case-sensitive.
class TrelloService : public ITrelloService
{
public:
    // api: the REST interface's address (scheme, host, port and any path prefix).
    TrelloService(QUrl api, AuthorizationParameters authorizationParameters, NetworkingKit::HTTPClient *http);

    NetworkingKit::PendingRequest me(Completion<MeResponse> completion) override;
    NetworkingKit::PendingRequest labels(const QString &boardId, Completion<QList<LabelResponse>> completion) override;
    NetworkingKit::PendingRequest board(const QString &name, Completion<Board> completion) override;
    NetworkingKit::PendingRequest member(const QString &name, const QString &boardId,
                                         Completion<std::optional<Member>> completion) override;
    NetworkingKit::PendingRequest list(const QString &name, const QString &boardId,
                                       Completion<std::optional<List>> completion) override;
    NetworkingKit::PendingRequest createList(const CreateListRequest &request, Completion<List> completion) override;
    NetworkingKit::PendingRequest createCard(const CreateCardRequest &request, Completion<Card> completion) override;
    NetworkingKit::PendingRequest createLabel(const CreateLabelRequest &request,
                                              Completion<LabelResponse> completion) override;
    NetworkingKit::PendingRequest createAttachment(const QString &cardId, bool setCover,
                                                   const NetworkingKit::FileUpload &upload,
                                                   Completion<CreateAttachmentResponse> completion) override;

private:
    template<typename Reply, typename T>
    NetworkingKit::PendingRequest send(const NetworkingKit::Endpoint &endpoint, bool isUpload,
                                       std::function<ServiceResult<T>(Reply &&reply)> select,
                                       Completion<T> completion);

    QUrl m_api;
    AuthorizationParameters m_authorizationParameters;
    NetworkingKit::HTTPClient *m_http;
};

} // namespace TrelloKit
