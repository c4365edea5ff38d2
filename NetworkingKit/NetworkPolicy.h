#pragma once

// The one network policy of the application: which addresses it may talk to,
// what a log line may show of them, and how much and how long one request may
// take. Every HTTP client of the application sends through BoundedRequest.

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QIODevice;
class QNetworkAccessManager;

namespace NetworkingKit {

// A service address the application may talk to: https anywhere, plain http
// only to the loopback interface.
bool isPermittedEndpoint(const QUrl &url);

// What a log line may show of an address: scheme://host[:port]/path, never a query.
QString loggableUrl(const QUrl &url);

// What one request may take; each client states its own.
struct Limits {
    // Of the answer's body, counted as bytes arrive whatever the transfer
    // encoding; one byte more ends the request.
    qint64 maximumReplySize = 64 * 1024;
    // No byte moved in either direction for this long ends the request.
    std::chrono::milliseconds stallTimeout{30000};
    // The whole exchange, every redirect included, ends by then.
    std::chrono::milliseconds deadline{60000};
};

// What a request sends: bytes, or a way to open a new device over them, read
// as the upload goes out (never whole into memory); each hop opens its own.
using OpenBody = std::function<std::unique_ptr<QIODevice>()>;
using Body = std::variant<QByteArray, OpenBody>;

// One request under the policy. Every hop, the first included, must be a
// permitted address; at most `maximumRedirects` redirects are followed. A hop
// to another origin (scheme, host and port) carries none of the request's
// header fields and no body, so only a GET or HEAD is followed there: a
// redirect that keeps another method (307, 308) to another origin fails.
//
// finished() comes exactly once, always after send() returned; the request
// then deletes itself. Deleting it before ends the transfer without it.
class BoundedRequest : public QObject
{
    Q_OBJECT

public:
    static constexpr int maximumRedirects = 5;

    // Takes each piece of the final answer's body instead of keeping it;
    // false (a failed write) ends the request.
    using BodySink = std::function<bool(QByteArrayView piece)>;

    // How the request failed when no whole answer came: a QNetworkReply
    // error code and a text for the log (never carrying a query).
    struct Failure {
        QNetworkReply::NetworkError code = QNetworkReply::UnknownNetworkError;
        QString description;
    };

    static BoundedRequest *send(QNetworkAccessManager *network, const QNetworkRequest &request, const QByteArray &verb,
                                std::optional<Body> body, const Limits &limits, QObject *parent, BodySink sink = {});
    ~BoundedRequest() override;

    bool isRunning() const { return !m_done; }
    // Ends the request with OperationCanceledError.
    void cancel();

    // After finished(): either a failure, or the HTTP answer of the last hop
    // (whatever its status) with its body (empty when it went to a sink).
    const std::optional<Failure> &failure() const { return m_failure; }
    int statusCode() const { return m_statusCode; }
    bool isSuccess() const { return !m_failure && m_statusCode >= 200 && m_statusCode <= 299; }
    const QByteArray &body() const { return m_body; }
    // What went wrong for a log line: the failure's text, or the status of an
    // answer that is no success; empty for a success.
    QString errorText() const;
    // "GET https://host/path failed: <errorText()>" for the address first asked.
    QString failureLine() const;

Q_SIGNALS:
    void finished();
    void uploadProgress(qint64 bytesSent, qint64 bytesTotal);

private:
    BoundedRequest(QNetworkAccessManager *network, const QNetworkRequest &request, const QByteArray &verb,
                   std::optional<Body> body, const Limits &limits, BodySink sink, QObject *parent);

    void start(const QNetworkRequest &request);
    QNetworkReply *sendHop();
    void takeHeaders();
    void takeBody();
    void hopEnded();
    void followRedirect(const QUrl &target);
    void fail(QNetworkReply::NetworkError code, const QString &description);
    void complete();
    void dropReply();

    const QPointer<QNetworkAccessManager> m_network;
    const QUrl m_firstUrl;
    const QByteArray m_firstVerb;
    const Limits m_limits;
    const BodySink m_sink;
    QNetworkRequest m_request;
    QByteArray m_verb;
    std::optional<Body> m_outgoing;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    int m_redirects = 0;
    bool m_hopIsRedirect = false;
    qint64 m_received = 0;
    QByteArray m_body;
    int m_statusCode = 0;
    QString m_reason;
    std::optional<Failure> m_failure;
    bool m_done = false;
};

} // namespace NetworkingKit
