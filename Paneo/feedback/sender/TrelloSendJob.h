#pragma once

#include "sender/FeedbackFormValidator.h"
#include "sender/FeedbackSender.h"

#include <HTTPClient.h>
#include <TrelloModels.h>

#include <memory>

namespace TrelloKit {
class ITrelloService;
}

namespace paneo {

// One send of the feedback form to the board, on the main thread: validate,
// read every file, find the board, look up its labels, list and member
// together, make the missing labels and the list, create the card, upload
// the files together. Each step counts the replies it waits for; the first
// failure aborts every request still in flight and ends the send.
class TrelloSendJob : public FeedbackSendJob
{
    Q_OBJECT

public:
    struct Road {
        QString boardName;
        QString listName;
        QString username;
        QList<IssueType> issueTypes;
    };

    TrelloSendJob(std::shared_ptr<TrelloKit::ITrelloService> service, Road road, FeedbackFormValidator validator,
                  QVariantMap form, FeedbackSender::Completion completion, QObject *parent = nullptr);
    ~TrelloSendJob() override;

    // Begins on the next turn of the event loop.
    void start();
    void cancel() override;

    // "<subject> | " and the first ten space-separated pieces of the
    // details, then "..." when there were more.
    static QString cardTitle(const std::optional<QString> &subject, const QString &details);
    static QString cardDescription(const ValidatedFeedback &feedback);

private:
    struct Attachment {
        NetworkingKit::FileUpload upload;
        bool setCover = false;
    };

    void run();
    void lookUp();
    void lookUpsDone();
    void createMissingLabels();
    void ensureList();
    void createCard();

    // A completion for one child request: counts it, ends the send on failure,
    // otherwise hands the value on. Nothing runs once the send has ended.
    template<typename T>
    std::function<void(const TrelloKit::ServiceResult<T> &)> child(std::function<void(const T &value)> next);
    void track(NetworkingKit::PendingRequest request);
    void finish(const std::optional<FeedbackError> &error);

    std::shared_ptr<TrelloKit::ITrelloService> m_service;
    Road m_road;
    FeedbackFormValidator m_validator;
    QVariantMap m_form;
    FeedbackSender::Completion m_completion;

    bool m_finished = false;
    int m_pending = 0;
    QList<NetworkingKit::PendingRequest> m_requests;

    ValidatedFeedback m_feedback;
    QList<Attachment> m_attachments;
    TrelloKit::Board m_board;
    QList<TrelloKit::LabelResponse> m_labels;
    std::optional<TrelloKit::List> m_list;
    std::optional<TrelloKit::Member> m_member;
};

} // namespace paneo
