#include "NetworkPolicy.h"

#include <QHostAddress>
#include <QIODevice>
#include <QNetworkAccessManager>

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace NetworkingKit {

namespace {

// QNetworkReply reports an HTTP answer with a failure status as an error from
// 200 up (of the content, the protocol or the server); below that no whole
// answer came (connection, time-out, cancellation, proxy).
bool isAnswerError(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::NoError || error >= QNetworkReply::ContentAccessDenied;
}

constexpr qint64 readAhead = 256 * 1024;

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const auto defaultPort = [](const QUrl &url) { return url.port(url.scheme() == u"https"_s ? 443 : 80); };
    return a.scheme() == b.scheme() && a.host() == b.host() && defaultPort(a) == defaultPort(b);
}

// The method a redirect asks for: a 303 turns everything but HEAD into GET,
// and a 301 or 302 turns a POST into one, as browsers do.
QByteArray redirectedVerb(const QByteArray &verb, int status)
{
    if ((status == 303 && verb != "HEAD") || ((status == 301 || status == 302) && verb == "POST"))
        return "GET";
    return verb;
}

// Qt's texts may name the whole address, query included: keep only the loggable form.
QString withoutQuery(QString description, const QUrl &url)
{
    const QString loggable = loggableUrl(url);
    for (const QString &form : {url.toString(QUrl::FullyEncoded), url.toString(), url.toDisplayString()})
        description.replace(form, loggable);
    return description;
}

double seconds(std::chrono::milliseconds duration)
{
    return double(duration.count()) / 1000.0;
}

int clampedMilliseconds(std::chrono::milliseconds duration)
{
    return int(std::clamp<qint64>(duration.count(), 0, std::numeric_limits<int>::max()));
}

} // namespace

bool isPermittedEndpoint(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == u"https"_s)
        return true;
    if (url.scheme() != u"http"_s)
        return false;
    if (url.host() == u"localhost"_s)
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

QString loggableUrl(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

BoundedRequest *BoundedRequest::send(QNetworkAccessManager *network, const QNetworkRequest &request,
                                     const QByteArray &verb, std::optional<Body> body, const Limits &limits, QObject *parent,
                                     BodySink sink)
{
    auto *bounded = new BoundedRequest(network, request, verb, std::move(body), limits, std::move(sink), parent);
    if (network && isPermittedEndpoint(request.url())) {
        bounded->start(request);
        return bounded;
    }
    const QString refusal = network
        ? u"The address is refused: only https, or plain http to this computer, is allowed."_s
        : u"The network access ended before the request."_s;
    QMetaObject::invokeMethod(
        bounded, [bounded, refusal] { bounded->fail(QNetworkReply::ProtocolUnknownError, refusal); },
        Qt::QueuedConnection);
    return bounded;
}

BoundedRequest::BoundedRequest(QNetworkAccessManager *network, const QNetworkRequest &request, const QByteArray &verb,
                               std::optional<Body> body, const Limits &limits, BodySink sink, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_firstUrl(request.url())
    , m_firstVerb(verb)
    , m_limits(limits)
    , m_sink(std::move(sink))
    , m_verb(verb)
    , m_outgoing(std::move(body))
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        fail(QNetworkReply::TimeoutError,
             u"The request did not end within %1 seconds."_s.arg(seconds(m_limits.deadline)));
    });
    m_deadline.start(clampedMilliseconds(m_limits.deadline));
}

BoundedRequest::~BoundedRequest()
{
    m_done = true;
    dropReply();
}

void BoundedRequest::cancel()
{
    fail(QNetworkReply::OperationCanceledError, u"The request was cancelled."_s);
}

QString BoundedRequest::errorText() const
{
    if (m_failure)
        return m_failure->description;
    if (isSuccess())
        return {};
    return QString(u"The server answered %1 "_s.arg(m_statusCode) + m_reason).trimmed();
}

QString BoundedRequest::failureLine() const
{
    return QString::fromLatin1(m_firstVerb) + u' ' + loggableUrl(m_firstUrl) + u" failed: "_s + errorText();
}

void BoundedRequest::start(const QNetworkRequest &request)
{
    m_request = request;
    m_request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_request.setTransferTimeout(clampedMilliseconds(m_limits.stallTimeout));
    m_hopIsRedirect = false;
    m_received = 0;
    m_body.clear();
    if (!m_network) {
        fail(QNetworkReply::OperationCanceledError, u"The network access ended before the request."_s);
        return;
    }
    // The reply stays the manager's: it goes with it, whichever of the two goes first.
    m_reply = sendHop();
    // Qt's network thread reads no further ahead than this: without it, it
    // reads a fast chunked answer whole before our cap gets to see a byte.
    m_reply->setReadBufferSize(readAhead);
    // A request with a body starts on the next turn of the event loop, and a
    // size set before then never reaches the network thread: set it again
    // once the request is under way.
    QMetaObject::invokeMethod(m_reply, [reply = m_reply] { reply->setReadBufferSize(readAhead); }, Qt::QueuedConnection);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &BoundedRequest::takeHeaders);
    connect(m_reply, &QNetworkReply::readyRead, this, &BoundedRequest::takeBody);
    connect(m_reply, &QNetworkReply::uploadProgress, this, &BoundedRequest::uploadProgress);
    connect(m_reply, &QNetworkReply::finished, this, &BoundedRequest::hopEnded);
}

QNetworkReply *BoundedRequest::sendHop()
{
    if (!m_outgoing)
        return m_network->sendCustomRequest(m_request, m_verb);
    if (const auto *bytes = std::get_if<QByteArray>(&*m_outgoing))
        return m_network->sendCustomRequest(m_request, m_verb, *bytes);
    std::unique_ptr<QIODevice> device = std::get<OpenBody>(*m_outgoing)();
    m_request.setHeader(QNetworkRequest::ContentLengthHeader, device->size());
    QNetworkReply *reply = m_network->sendCustomRequest(m_request, m_verb, device.get());
    // The device goes with the reply.
    device.release()->setParent(reply);
    return reply;
}

void BoundedRequest::takeHeaders()
{
    m_statusCode = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_hopIsRedirect = isRedirectStatus(m_statusCode)
        && m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid();
    bool known = false;
    const qint64 declared = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && declared > m_limits.maximumReplySize)
        fail(QNetworkReply::UnknownContentError,
             u"The answer is larger than %1 bytes (it says it has %2)."_s.arg(m_limits.maximumReplySize).arg(declared));
}

// Read as it arrives, so nothing piles up in the reply and the cap holds for
// chunked answers and answers of no stated length alike.
void BoundedRequest::takeBody()
{
    if (!m_reply || !m_reply->isOpen())
        return;
    const QByteArray piece = m_reply->readAll();
    m_received += piece.size();
    if (m_received > m_limits.maximumReplySize) {
        fail(QNetworkReply::UnknownContentError, u"The answer is larger than %1 bytes."_s.arg(m_limits.maximumReplySize));
        return;
    }
    if (m_hopIsRedirect || piece.isEmpty())
        return;
    const bool toSink = m_sink && m_statusCode >= 200 && m_statusCode <= 299;
    if (!toSink)
        m_body += piece;
    else if (!m_sink(piece))
        fail(QNetworkReply::UnknownContentError, u"The answer could not be stored."_s);
}

void BoundedRequest::hopEnded()
{
    takeBody();
    if (m_done)
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Our own ends disconnect the reply first: a cancellation here is the stall timeout.
    if (error == QNetworkReply::OperationCanceledError) {
        fail(QNetworkReply::TimeoutError, u"The request timed out: nothing moved for %1 seconds."_s.arg(
                                              seconds(m_limits.stallTimeout)));
        return;
    }
    if (!status.isValid() || !isAnswerError(error)) {
        const QString text = m_reply->errorString();
        fail(error == QNetworkReply::NoError ? QNetworkReply::UnknownNetworkError : error,
             error == QNetworkReply::NoError ? u"No answer came."_s : withoutQuery(text, m_request.url()));
        return;
    }
    m_statusCode = status.toInt();
    if (m_hopIsRedirect) {
        const QUrl target = m_request.url().resolved(m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
        dropReply();
        followRedirect(target);
        return;
    }
    m_reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    dropReply();
    complete();
}

void BoundedRequest::followRedirect(const QUrl &target)
{
    if (++m_redirects > maximumRedirects) {
        fail(QNetworkReply::TooManyRedirectsError,
             u"More than %1 redirects; the last one led to %2."_s.arg(maximumRedirects).arg(loggableUrl(target)));
        return;
    }
    if (!isPermittedEndpoint(target)) {
        fail(QNetworkReply::InsecureRedirectError,
             u"The redirect to %1 is refused: only https, or plain http to this computer, is allowed."_s.arg(
                 loggableUrl(target)));
        return;
    }
    const QByteArray verb = redirectedVerb(m_verb, m_statusCode);
    const bool keepsBody = verb == m_verb;
    if (!sameOrigin(target, m_request.url())) {
        if (verb != "GET" && verb != "HEAD") {
            fail(QNetworkReply::InsecureRedirectError,
                 u"The redirect to %1 is refused: it would carry the request to another address."_s.arg(
                     loggableUrl(target)));
            return;
        }
        // None of the request's header fields (secrets among them) and no body go to another origin.
        QNetworkRequest next(target);
        next.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                          m_request.attribute(QNetworkRequest::CacheLoadControlAttribute));
        m_verb = verb;
        m_outgoing.reset();
        start(next);
        return;
    }
    QNetworkRequest next = m_request;
    next.setUrl(target);
    if (!keepsBody) {
        next.setRawHeader("Content-Type", QByteArray());
        next.setRawHeader("Content-Length", QByteArray());
        m_outgoing.reset();
    }
    m_verb = verb;
    start(next);
}

void BoundedRequest::fail(QNetworkReply::NetworkError code, const QString &description)
{
    if (m_done)
        return;
    m_failure = Failure{code, description};
    m_body.clear();
    dropReply();
    complete();
}

void BoundedRequest::complete()
{
    m_done = true;
    m_deadline.stop();
    Q_EMIT finished();
    deleteLater();
}

void BoundedRequest::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
}

} // namespace NetworkingKit
