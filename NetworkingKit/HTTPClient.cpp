#include "HTTPClient.h"

#include <Endpoint.h>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcNetworking, "paneo.network", QtInfoMsg)

namespace NetworkingKit {

namespace {

constexpr auto cancelledProperty = "paneoCancelled";
constexpr auto tooLargeProperty = "paneoTooLarge";

// QNetworkReply reports HTTP failure statuses as errors from 200 up; below
// that the transport itself failed (connection, time-out, cancellation, proxy).
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

// Qt's texts may name the whole address, query included: keep only the loggable form.
QString withoutQuery(QString description, const QUrl &url)
{
    const QString loggable = loggableUrl(url);
    for (const QString &form : {url.toString(QUrl::FullyEncoded), url.toString(), url.toDisplayString()})
        description.replace(form, loggable);
    return description;
}

NetworkingError::TransportError transportError(const QNetworkReply *reply, const QUrl &url)
{
    if (reply->property(tooLargeProperty).toBool())
        return {QNetworkReply::UnknownContentError,
                u"The answer is larger than %1 bytes."_s.arg(HTTPClient::maximumReplySize)};
    // Only cancel() marks a cancellation of ours; Qt ends a stalled transfer
    // the same way.
    if (reply->error() == QNetworkReply::OperationCanceledError && !reply->property(cancelledProperty).toBool())
        return {QNetworkReply::TimeoutError, u"The request timed out."_s};
    return {reply->error(), withoutQuery(reply->errorString(), url)};
}

} // namespace

namespace detail {

void logDecodeFailure(const QString &description, const QString &detail)
{
    qCCritical(lcNetworking).noquote() << u"\n🌐 Error decoding response: %1. \n%2"_s.arg(description, detail);
}

} // namespace detail

PendingRequest::PendingRequest(QNetworkReply *reply)
    : m_reply(reply)
{
}

bool PendingRequest::isRunning() const
{
    return m_reply && m_reply->isRunning();
}

void PendingRequest::cancel()
{
    if (!isRunning())
        return;
    m_reply->setProperty(cancelledProperty, true);
    m_reply->abort();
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
    request.setTransferTimeout(int(m_transferTimeout.count()));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    for (auto it = endpoint.headers.cbegin(); it != endpoint.headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());

    std::optional<QByteArray> body;
    if (isUpload) {
        body = endpoint.fileUpload->body();
        request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + endpoint.fileUpload->boundary().toUtf8());
        request.setRawHeader("Content-Length", QByteArray::number(body->size()));
    } else if (endpoint.body) {
        body = endpoint.body->toJson(QJsonDocument::Compact);
    }

    const QByteArray verb = methodName(endpoint.method);
    if (isLoggingEnabled)
        qCInfo(lcNetworking).noquote() << u"🌐 "_s + QString::fromLatin1(verb) + u' ' + loggableUrl(*url);

    QNetworkReply *reply = body ? m_network->sendCustomRequest(request, verb, *body)
                                : m_network->sendCustomRequest(request, verb);
    // The reply ends with this client, so no completion outlives it.
    reply->setParent(this);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maximumReplySize) {
            reply->setProperty(tooLargeProperty, true);
            reply->abort();
        }
    });
    if (progress)
        connect(reply, &QNetworkReply::uploadProgress, this, std::move(progress));
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, requestUrl = *url, handler = std::move(handler)] { finish(reply, requestUrl, handler); });
    return PendingRequest(reply);
}

void HTTPClient::finish(QNetworkReply *reply, const QUrl &url, const AnswerHandler &handler)
{
    reply->deleteLater();
    // A reply that arrived whole at once passes no progress check on the way.
    if (reply->bytesAvailable() > maximumReplySize)
        reply->setProperty(tooLargeProperty, true);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportFailure(reply->error()) || reply->property(tooLargeProperty).toBool()) {
        handler(NetworkingError::unknown(transportError(reply, url)));
        return;
    }
    if (!status.isValid()) {
        handler(NetworkingError::unknown(NetworkingError::noResponse()));
        return;
    }
    handler(Answer{status.toInt(), reply->readAll()});
}

void HTTPClient::failLater(const NetworkingError &error, AnswerHandler handler)
{
    QMetaObject::invokeMethod(
        this, [error, handler = std::move(handler)] { handler(error); }, Qt::QueuedConnection);
}

} // namespace NetworkingKit
