#pragma once

#include <QString>

#include <any>
#include <memory>
#include <optional>

namespace NetworkingKit {

// How a request failed, with a message for people. A failure of the response
// handling reaches the caller as Unknown carrying it (see cause()).
class NetworkingError
{
public:
    enum class Kind { UnexpectedStatusCode, Unknown, ServerError, Decode, InvalidURL, InvalidFile, NoResponse, Unauthorized };

    // What the transport reported when no HTTP answer came.
    struct TransportError {
        int code = 0; // a QNetworkReply::NetworkError
        QString description;
    };

    static NetworkingError unexpectedStatusCode(int statusCode);
    static NetworkingError unknown(const NetworkingError &cause);
    static NetworkingError unknown(const TransportError &cause);
    // E is the request's server-error type: it describes itself with localizedDescription().
    template<typename E>
    static NetworkingError serverError(E value, int statusCode)
    {
        NetworkingError error(Kind::ServerError);
        error.m_serverDescription = value.localizedDescription();
        error.m_serverValue = std::move(value);
        error.m_statusCode = statusCode;
        return error;
    }
    static NetworkingError decode();
    static NetworkingError invalidURL();
    static NetworkingError invalidFile();
    static NetworkingError noResponse();
    static NetworkingError unauthorized();

    Kind kind() const { return m_kind; }
    // For Unknown: the response handling's error, or null when the transport failed.
    const NetworkingError *cause() const { return m_cause.get(); }
    // For Unknown: the transport's failure, when that was the cause.
    const std::optional<TransportError> &transportError() const { return m_transport; }
    // The HTTP status behind UnexpectedStatusCode, ServerError and Unauthorized; 0 otherwise.
    int statusCode() const { return m_statusCode; }
    // For ServerError: the decoded value, when it is of type E.
    template<typename E>
    const E *serverValue() const
    {
        return std::any_cast<E>(&m_serverValue);
    }

    // "Unexpected status code 500", "Unknown error. Session expired", ...
    QString errorDescription() const;

private:
    explicit NetworkingError(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
    int m_statusCode = 0;
    std::shared_ptr<const NetworkingError> m_cause;
    std::optional<TransportError> m_transport;
    std::any m_serverValue;
    QString m_serverDescription;
};

} // namespace NetworkingKit
