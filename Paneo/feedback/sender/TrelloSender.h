#pragma once

#include "sender/FeedbackFormValidator.h"
#include "sender/FeedbackSender.h"

#include <QUrl>

#include <memory>

namespace NetworkingKit {
class HTTPClient;
}
namespace TrelloKit {
class ITrelloService;
}

namespace paneo {

// Sends the feedback form as one card, with its files, to a list of the
// feedback board, making the issue-type labels and the list when the board
// lacks them.
class TrelloSender : public FeedbackSender
{
public:
    struct Board {
        QUrl api;
        QString key;
        QString token;
        QString boardName;
        QString listName;
        QString username; // full name or user name of the member put on each card
    };

    TrelloSender(Board board, QList<IssueType> issueTypes, NetworkingKit::HTTPClient *http);
    ~TrelloSender() override;

    FeedbackSendJob *send(const QVariantMap &form, Completion completion) override;

private:
    FeedbackFormValidator m_validator;
    // Shared with every job, so a send outlives its sender.
    std::shared_ptr<TrelloKit::ITrelloService> m_service;
    QString m_boardName;
    QString m_listName;
    QString m_username;
    QList<IssueType> m_issueTypes;
};

} // namespace paneo
