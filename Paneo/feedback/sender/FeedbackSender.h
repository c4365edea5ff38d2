#pragma once

#include "sender/FeedbackError.h"
#include "sender/FeedbackFormValidator.h"

#include <QObject>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace paneo {

// One send in progress. It deletes itself after its completion has run.
class FeedbackSendJob : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Aborts every request in flight; the completion then runs at once with
    // FeedbackError::Cancelled.
    virtual void cancel() = 0;
};

// What the feedback window sends its form through.
class FeedbackSender
{
public:
    // Runs exactly once per send, on the main thread, after send() returned:
    // no error when the card and all files are on the board.
    using Completion = std::function<void(const std::optional<FeedbackError> &error)>;

    virtual ~FeedbackSender();

    // Starts sending the form (keys in FeedbackFormKey) and returns at once.
    virtual FeedbackSendJob *send(const QVariantMap &form, Completion completion) = 0;

    // The window's own limits while the user adds files: how many (0: no
    // limit) and how large, in mebibytes (0: no limit). The sender applies
    // its validation's limits on top.
    int maxAttachmentsCount = 5;
    int maxAttachmentFileSize = int(FeedbackFormValidator::maximumFileSize / (1024 * 1024));
};

} // namespace paneo
