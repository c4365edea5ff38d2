#include "HTTPClient.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcNetworking, "paneo.network", QtInfoMsg)

namespace NetworkingKit {

namespace detail {

void logDecodeFailure(const QString &description, const QString &detail)
{
    qCCritical(lcNetworking).noquote() << u"\n🌐 Error decoding response: %1. \n%2"_s.arg(description, detail);
}

} // namespace detail

PendingRequest::PendingRequest(BoundedRequest *request)
    : m_request(request)
{
}

bool PendingRequest::isRunning() const
{
    return m_request && m_request->isRunning();
}

void PendingRequest::cancel()
{
    if (isRunning())
        m_request->cancel();
}

HTTPClient::HTTPClient(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , m_network(network)
{
}

PendingRequest HTTPClient::send(const Endpoint &endpoint, bool isUpload, bool isLoggingEnabled, Progress progress,
                                AnswerHandler handler)
{
    const std::optional<QUrl> url = endpoint.url();
    if (!url || (isUpload && !endpoint.fileUpload)) {
        failLater(NetworkingError::invalidURL(), std::move(handler));
        return {};
    }

    QNetworkRequest request(*url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    for (auto it = endpoint.headers.cbegin(); it != endpoint.headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());

    const QByteArray verb = methodName(endpoint.method);
    if (isLoggingEnabled)
        qCInfo(lcNetworking).noquote() << u"🌐 "_s + QString::fromLatin1(verb) + u' ' + loggableUrl(*url);

    std::optional<Body> body;
    if (isUpload) {
        // Files are read as they go out, never whole into memory.
        request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + endpoint.fileUpload->boundary().toUtf8());
        body = OpenBody([upload = *endpoint.fileUpload] { return upload.open(); });
    } else if (endpoint.body) {
        body = endpoint.body->toJson(QJsonDocument::Compact);
    }
    // The request ends with this client, so no completion outlives it.
    auto *sent = BoundedRequest::send(m_network, request, verb, std::move(body), m_limits, this);
    if (progress)
        connect(sent, &BoundedRequest::uploadProgress, this, std::move(progress));
    connect(sent, &BoundedRequest::finished, this, [sent, handler = std::move(handler)] {
        if (const auto &failure = sent->failure()) {
            qCInfo(lcNetworking).noquote() << u"🌐 "_s + sent->failureLine();
            handler(NetworkingError::unknown(NetworkingError::TransportError{failure->code, failure->description}));
            return;
        }
        handler(Answer{sent->statusCode(), sent->body()});
    });
    return PendingRequest(sent);
}

void HTTPClient::failLater(const NetworkingError &error, AnswerHandler handler)
{
    QMetaObject::invokeMethod(
        this, [error, handler = std::move(handler)] { handler(error); }, Qt::QueuedConnection);
}

} // namespace NetworkingKit
