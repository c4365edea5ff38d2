#include "sender/TrelloSendJob.h"

#include "FeedbackLog.h"

#include <MimeType.h>
#include <TrelloService.h>

#include <QPointer>

using namespace Qt::Literals::StringLiterals;
using namespace TrelloKit;

namespace paneo {

namespace {

constexpr int titleWordCount = 10;

} // namespace

TrelloSendJob::TrelloSendJob(std::shared_ptr<ITrelloService> service, Road road, FeedbackFormValidator validator,
                             QVariantMap form, FeedbackSender::Completion completion, QObject *parent)
    : FeedbackSendJob(parent)
    , m_service(std::move(service))
    , m_road(std::move(road))
    , m_validator(std::move(validator))
    , m_form(std::move(form))
    , m_completion(std::move(completion))
{
}

TrelloSendJob::~TrelloSendJob() = default;

void TrelloSendJob::start()
{
    QMetaObject::invokeMethod(this, &TrelloSendJob::run, Qt::QueuedConnection);
}

void TrelloSendJob::cancel()
{
    finish(FeedbackError(FeedbackError::Cancelled{}));
}

QString TrelloSendJob::cardTitle(const std::optional<QString> &subject, const QString &details)
{
    QString title = subject.value_or(QString());
    if (!title.isEmpty())
        title += u" | "_s;
    // Only single spaces split: two in a row make an empty piece, line breaks none.
    const QStringList pieces = details.split(u' ');
    title += pieces.first(std::min<qsizetype>(pieces.size(), titleWordCount)).join(u' ');
    if (pieces.size() > titleWordCount)
        title += u"..."_s;
    return title;
}

QString TrelloSendJob::cardDescription(const ValidatedFeedback &feedback)
{
    return u"**Name:** "_s + feedback.name + u"\n**Email:** "_s + feedback.email + u"\n\n**Message:**\n"_s
        + feedback.details + u'\n';
}

template<typename T>
std::function<void(const ServiceResult<T> &)> TrelloSendJob::child(std::function<void(const T &value)> next)
{
    ++m_pending;
    return [self = QPointer(this), next = std::move(next)](const ServiceResult<T> &result) {
        if (!self || self->m_finished)
            return;
        --self->m_pending;
        if (const auto *error = std::get_if<ServiceError>(&result)) {
            self->finish(FeedbackError(*error));
            return;
        }
        next(std::get<T>(result));
    };
}

void TrelloSendJob::track(NetworkingKit::PendingRequest request)
{
    m_requests.append(request);
}

void TrelloSendJob::run()
{
    if (m_finished)
        return;
    auto validated = m_validator.validate(m_form);
    if (const auto *error = std::get_if<FeedbackFormValidatorError>(&validated)) {
        finish(FeedbackError(*error));
        return;
    }
    m_feedback = std::get<ValidatedFeedback>(std::move(validated));

    // Every file is checked before anything is created, so a file that has
    // gone or is not a regular one fails the send before a card exists (and a
    // retry makes no second card). Its bytes are read as it is uploaded.
    for (const QUrl &file : std::as_const(m_feedback.attachments)) {
        std::optional<NetworkingKit::FileUpload> upload = attachmentUpload(file);
        if (!upload) {
            finish(FeedbackError(ServiceError(NetworkingKit::NetworkingError::invalidFile())));
            return;
        }
        const bool isImage = NetworkingKit::imageMIMETypes().contains(NetworkingKit::mimeType(file));
        m_attachments.append({std::move(*upload), isImage});
    }

    track(m_service->board(m_road.boardName, child<Board>([this](const Board &board) {
        m_board = board;
        lookUp();
    })));
}

void TrelloSendJob::lookUp()
{
    // The three look-ups run together; the next step waits for all of them.
    track(m_service->labels(m_board.id, child<QList<LabelResponse>>([this](const QList<LabelResponse> &labels) {
        m_labels = labels;
        lookUpsDone();
    })));
    track(m_service->list(m_road.listName, m_board.id, child<std::optional<List>>([this](const std::optional<List> &list) {
        m_list = list;
        lookUpsDone();
    })));
    track(m_service->member(m_road.username, m_board.id,
                            child<std::optional<Member>>([this](const std::optional<Member> &member) {
                                m_member = member;
                                lookUpsDone();
                            })));
}

void TrelloSendJob::lookUpsDone()
{
    if (m_pending == 0)
        createMissingLabels();
}

void TrelloSendJob::createMissingLabels()
{
    QList<IssueType> missing;
    for (const IssueType &type : std::as_const(m_road.issueTypes)) {
        const bool found = std::any_of(m_labels.cbegin(), m_labels.cend(),
                                       [&](const LabelResponse &label) { return label.name == type.name; });
        if (!found)
            missing.append(type);
    }
    if (missing.isEmpty()) {
        ensureList();
        return;
    }
    const auto labelsAgain = [this] {
        track(m_service->labels(m_board.id, child<QList<LabelResponse>>([this](const QList<LabelResponse> &labels) {
            m_labels = labels;
            ensureList();
        })));
    };
    for (const IssueType &type : std::as_const(missing)) {
        track(m_service->createLabel({type.name, type.color, m_board.id}, child<LabelResponse>([this, labelsAgain](
                                                                                const LabelResponse &) {
            if (m_pending == 0)
                labelsAgain();
        })));
    }
}

void TrelloSendJob::ensureList()
{
    if (m_list) {
        createCard();
        return;
    }
    track(m_service->createList({m_road.listName, m_board.id, u"top"_s}, child<List>([this](const List &list) {
        m_list = list;
        createCard();
    })));
}

void TrelloSendJob::createCard()
{
    QString idLabels;
    for (const LabelResponse &label : std::as_const(m_labels)) {
        if (m_feedback.subject && label.name == *m_feedback.subject) {
            idLabels = label.id;
            break;
        }
    }
    const CreateCardRequest request{cardTitle(m_feedback.subject, m_feedback.details),
                                    m_list->id,
                                    cardDescription(m_feedback),
                                    idLabels,
                                    u"top"_s,
                                    m_member ? m_member->id : QString()};
    track(m_service->createCard(request, child<Card>([this](const Card &card) {
        if (m_attachments.isEmpty()) {
            finish(std::nullopt);
            return;
        }
        for (const Attachment &attachment : std::as_const(m_attachments)) {
            track(m_service->createAttachment(card.id, attachment.setCover, attachment.upload,
                                              child<CreateAttachmentResponse>([this](const CreateAttachmentResponse &) {
                                                  if (m_pending == 0)
                                                      finish(std::nullopt);
                                              })));
        }
    })));
}

void TrelloSendJob::finish(const std::optional<FeedbackError> &error)
{
    if (m_finished)
        return;
    m_finished = true;
    // Aborted requests complete at once; their completions see the send ended.
    for (NetworkingKit::PendingRequest &request : m_requests)
        request.cancel();
    m_requests.clear();
    m_attachments.clear();
    if (error && error->isCancelled())
        Log::info(lcFeedback, u"Sending the feedback was cancelled."_s);
    else if (error)
        Log::error(lcFeedback, error->localizedDescription());
    const FeedbackSender::Completion completion = std::move(m_completion);
    deleteLater();
    if (completion)
        completion(error);
}

} // namespace paneo
