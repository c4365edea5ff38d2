#include "sender/TrelloSender.h"

#include "sender/TrelloSendJob.h"

#include <TrelloService.h>

namespace paneo {

TrelloSender::TrelloSender(Board board, QList<IssueType> issueTypes, NetworkingKit::HTTPClient *http)
    : m_validator(issueTypes)
    , m_service(std::make_shared<TrelloKit::TrelloService>(
          board.api, TrelloKit::AuthorizationParameters{board.key, board.token}, http))
    , m_boardName(std::move(board.boardName))
    , m_listName(std::move(board.listName))
    , m_username(std::move(board.username))
    , m_issueTypes(std::move(issueTypes))
{
}

TrelloSender::~TrelloSender() = default;

FeedbackSendJob *TrelloSender::send(const QVariantMap &form, Completion completion)
{
    auto *job = new TrelloSendJob(m_service, {m_boardName, m_listName, m_username, m_issueTypes}, m_validator, form,
                                  std::move(completion));
    job->start();
    return job;
}

} // namespace paneo
