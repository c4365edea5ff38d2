#include "TrelloService.h"

#include "TrelloEndpoint.h"

using namespace Qt::Literals::StringLiterals;
using namespace NetworkingKit;

namespace TrelloKit {

namespace {

// Whether the HTTP layer logs its request lines.
constexpr bool isLoggingEnabled = true;

template<typename T>
ServiceResult<T> same(T &&value)
{
    return std::move(value);
}

template<typename Record>
ServiceResult<QList<Record>> items(JsonArray<Record> &&array)
{
    return std::move(array.items);
}

} // namespace

QString TrelloServiceError::errorDescription() const
{
    switch (m_kind) {
    case Kind::noBoardFound:
        return u"No board found"_s;
    }
    Q_UNREACHABLE();
    return {};
}

QString errorDescription(const ServiceError &error)
{
    return std::visit([](const auto &value) { return value.errorDescription(); }, error);
}

TrelloService::TrelloService(QUrl api, AuthorizationParameters authorizationParameters, HTTPClient *http)
    : m_api(std::move(api))
    , m_authorizationParameters(std::move(authorizationParameters))
    , m_http(http)
{
}

std::optional<FileUpload> attachmentUpload(const QUrl &fileUrl)
{
    bool read = false;
    FileUpload upload([&](FileUpload &body) { read = body.append(fileUrl, u"file"_s); });
    if (!read)
        return std::nullopt;
    return upload;
}

template<typename Reply, typename T>
PendingRequest TrelloService::send(const Endpoint &endpoint, bool isUpload,
                                   std::function<ServiceResult<T>(Reply &&reply)> select, Completion<T> completion)
{
    auto handle = [select = std::move(select), completion = std::move(completion)](const Result<Reply> &result) {
        if (const auto *error = std::get_if<NetworkingError>(&result)) {
            completion(ServiceError(*error));
            return;
        }
        Reply reply = std::get<Reply>(result);
        completion(select(std::move(reply)));
    };
    if (isUpload)
        return m_http->upload<Reply, TrelloError>(endpoint, isLoggingEnabled, std::move(handle));
    return m_http->sendRequest<Reply, TrelloError>(endpoint, isLoggingEnabled, std::move(handle));
}

PendingRequest TrelloService::me(Completion<MeResponse> completion)
{
    return send<MeResponse, MeResponse>(TrelloEndpoint::me(m_api, m_authorizationParameters), false,
                                        same<MeResponse>, std::move(completion));
}

PendingRequest TrelloService::labels(const QString &boardId, Completion<QList<LabelResponse>> completion)
{
    return send<JsonArray<LabelResponse>, QList<LabelResponse>>(
        TrelloEndpoint::labelsForBoard(m_api, boardId, m_authorizationParameters), false, items<LabelResponse>,
        std::move(completion));
}

PendingRequest TrelloService::board(const QString &name, Completion<Board> completion)
{
    return send<JsonArray<Board>, Board>(
        TrelloEndpoint::allBoards(m_api, m_authorizationParameters), false,
        [name](JsonArray<Board> &&boards) -> ServiceResult<Board> {
            for (const Board &candidate : std::as_const(boards.items)) {
                if (candidate.name == name && !candidate.closed)
                    return candidate;
            }
            return ServiceError(TrelloServiceError::noBoardFound());
        },
        std::move(completion));
}

PendingRequest TrelloService::member(const QString &name, const QString &boardId,
                                     Completion<std::optional<Member>> completion)
{
    return send<JsonArray<Member>, std::optional<Member>>(
        TrelloEndpoint::membersForBoard(m_api, boardId, m_authorizationParameters), false,
        [name](JsonArray<Member> &&members) -> ServiceResult<std::optional<Member>> {
            for (const Member &candidate : std::as_const(members.items)) {
                if (candidate.fullName == name || candidate.username == name)
                    return std::optional(candidate);
            }
            return std::optional<Member>();
        },
        std::move(completion));
}

PendingRequest TrelloService::list(const QString &name, const QString &boardId,
                                   Completion<std::optional<List>> completion)
{
    return send<JsonArray<List>, std::optional<List>>(
        TrelloEndpoint::listsForBoard(m_api, boardId, m_authorizationParameters), false,
        [name](JsonArray<List> &&lists) -> ServiceResult<std::optional<List>> {
            for (const List &candidate : std::as_const(lists.items)) {
                if (candidate.name == name && !candidate.closed)
                    return std::optional(candidate);
            }
            return std::optional<List>();
        },
        std::move(completion));
}

PendingRequest TrelloService::createList(const CreateListRequest &request, Completion<List> completion)
{
    return send<List, List>(TrelloEndpoint::createList(m_api, request, m_authorizationParameters), false, same<List>,
                            std::move(completion));
}

PendingRequest TrelloService::createCard(const CreateCardRequest &request, Completion<Card> completion)
{
    return send<Card, Card>(TrelloEndpoint::createCard(m_api, request, m_authorizationParameters), false, same<Card>,
                            std::move(completion));
}

PendingRequest TrelloService::createLabel(const CreateLabelRequest &request, Completion<LabelResponse> completion)
{
    return send<LabelResponse, LabelResponse>(TrelloEndpoint::createLabel(m_api, request, m_authorizationParameters),
                                              false, same<LabelResponse>, std::move(completion));
}

PendingRequest TrelloService::createAttachment(const QString &cardId, bool setCover, const FileUpload &upload,
                                               Completion<CreateAttachmentResponse> completion)
{
    return send<CreateAttachmentResponse, CreateAttachmentResponse>(
        TrelloEndpoint::createAttachment(m_api, cardId, CreateAttachmentRequest{setCover}, upload,
                                         m_authorizationParameters),
        true, same<CreateAttachmentResponse>, std::move(completion));
}

} // namespace TrelloKit
