#pragma once

#include "sender/FeedbackFormValidator.h"

#include <TrelloService.h>

#include <variant>

namespace paneo {

// Why a send ended without a card and all its files on the board.
class FeedbackError
{
public:
    struct Cancelled {
        friend bool operator==(Cancelled, Cancelled) = default;
    };

    FeedbackError(FeedbackFormValidatorError error)
        : m_error(std::move(error))
    {
    }
    FeedbackError(TrelloKit::ServiceError error)
        : m_error(std::move(error))
    {
    }
    FeedbackError(Cancelled cancelled)
        : m_error(cancelled)
    {
    }

    const FeedbackFormValidatorError *validationError() const { return std::get_if<FeedbackFormValidatorError>(&m_error); }
    const TrelloKit::ServiceError *serviceError() const { return std::get_if<TrelloKit::ServiceError>(&m_error); }
    bool isCancelled() const { return std::holds_alternative<Cancelled>(m_error); }

    QString localizedDescription() const;

private:
    std::variant<FeedbackFormValidatorError, TrelloKit::ServiceError, Cancelled> m_error;
};

} // namespace paneo
