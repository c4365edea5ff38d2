#include "sender/FeedbackError.h"

#include <QCoreApplication>

namespace paneo {

QString FeedbackError::localizedDescription() const
{
    if (const auto *validation = validationError())
        return validation->errorDescription();
    if (const auto *service = serviceError())
        return TrelloKit::errorDescription(*service);
    return QCoreApplication::translate("Feedback", "Sending the feedback was cancelled.", "Feedback form");
}

} // namespace paneo
