#pragma once

#include "HTTPEndpoint.h"
#include "NetworkPolicy.h"
#include "NetworkingError.h"

#include <QJsonDocument>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <variant>

class QNetworkAccessManager;

namespace NetworkingKit {

template<typename T>
using Result = std::variant<T, NetworkingError>;

// A request in flight, for its owner to cancel.
class PendingRequest
{
public:
    PendingRequest() = default;
    explicit PendingRequest(BoundedRequest *request);

    bool isRunning() const;
    // Ends the request; its completion still runs, once, with the transport's
    // cancellation.
    void cancel();

private:
    QPointer<BoundedRequest> m_request;
};

namespace detail {
void logDecodeFailure(const QString &description, const QString &detail);
}

// The reply of a request, read by its status: 2xx decodes into T, 401 means
// the session expired, anything else is the server's error E when the body
// reads as one. T and E read themselves with
// `static std::optional<X> fromJson(const QJsonDocument &)`.
template<typename T, typename E>
Result<T> handleResponse(int statusCode, const QByteArray &body)
{
    if (statusCode >= 200 && statusCode <= 299) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            detail::logDecodeFailure(parseError.errorString(),
                                     QStringLiteral("JSON parse error at offset %1").arg(parseError.offset));
            return NetworkingError::decode();
        }
        if (std::optional<T> value = T::fromJson(document))
            return std::move(*value);
        detail::logDecodeFailure(QStringLiteral("The data isn't in the expected form"),
                                 QStringLiteral("a required field is missing or has the wrong type"));
        return NetworkingError::decode();
    }
    if (statusCode == 401)
        return NetworkingError::unauthorized();
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isNull()) {
        if (std::optional<E> value = E::fromJson(document))
            return NetworkingError::serverError(std::move(*value), statusCode);
    }
    return NetworkingError::unexpectedStatusCode(statusCode);
}

// Sends requests described by an Endpoint and decodes their JSON replies,
// through a QNetworkAccessManager on this thread and under the network policy
// (BoundedRequest: permitted redirects, the size cap, time-outs). Completions run on this
// object's thread, always after the call returned, exactly once each (unless
// the client is destroyed first, which cancels what is in flight). Every
// failure arrives as a NetworkingError; failures of the response handling come
// wrapped in Unknown.
class HTTPClient : public QObject
{
    Q_OBJECT

public:
    template<typename T>
    using Completion = std::function<void(const Result<T> &result)>;
    using Progress = std::function<void(qint64 bytesSent, qint64 bytesTotal)>;

    // A transfer that stalls this long fails.
    static constexpr std::chrono::milliseconds defaultTransferTimeout{60000};
    // A request, uploads included, that has not ended by then fails.
    static constexpr std::chrono::milliseconds defaultDeadline{300000};
    // Replies beyond this size are cut off and fail.
    static constexpr qint64 maximumReplySize = 4 * 1024 * 1024;

    explicit HTTPClient(QNetworkAccessManager *network, QObject *parent = nullptr);

    void setTransferTimeout(std::chrono::milliseconds timeout) { m_limits.stallTimeout = timeout; }
    void setDeadline(std::chrono::milliseconds deadline) { m_limits.deadline = deadline; }

    // Sends the endpoint's JSON body, if any.
    template<typename T, typename E>
    PendingRequest sendRequest(const Endpoint &endpoint, bool isLoggingEnabled, Completion<T> completion)
    {
        return send(endpoint, false, isLoggingEnabled, {}, answerHandler<T, E>(std::move(completion)));
    }

    // Sends the endpoint's FileUpload as a multipart body; progress, when
    // given, follows the bytes sent.
    template<typename T, typename E>
    PendingRequest upload(const Endpoint &endpoint, bool isLoggingEnabled, Completion<T> completion,
                          Progress progress = {})
    {
        return send(endpoint, true, isLoggingEnabled, std::move(progress),
                    answerHandler<T, E>(std::move(completion)));
    }

private:
    struct Answer {
        int statusCode = 0;
        QByteArray body;
    };
    using AnswerHandler = std::function<void(const Result<Answer> &outcome)>;

    template<typename T, typename E>
    static AnswerHandler answerHandler(Completion<T> completion)
    {
        return [completion = std::move(completion)](const Result<Answer> &outcome) {
            if (const auto *error = std::get_if<NetworkingError>(&outcome)) {
                completion(*error);
                return;
            }
            const Answer &answer = std::get<Answer>(outcome);
            const Result<T> handled = handleResponse<T, E>(answer.statusCode, answer.body);
            if (const auto *error = std::get_if<NetworkingError>(&handled))
                completion(NetworkingError::unknown(*error));
            else
                completion(handled);
        };
    }

    PendingRequest send(const Endpoint &endpoint, bool isUpload, bool isLoggingEnabled, Progress progress,
                        AnswerHandler handler);
    void failLater(const NetworkingError &error, AnswerHandler handler);

    QNetworkAccessManager *const m_network;
    Limits m_limits{maximumReplySize, defaultTransferTimeout, defaultDeadline};
};

} // namespace NetworkingKit
