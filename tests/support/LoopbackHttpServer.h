#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>
#include <atomic>
#include <deque>
#include <functional>

class QTcpServer;
class QTcpSocket;

namespace paneo::test {

// A tiny HTTP/1.1 server on 127.0.0.1 (port chosen by the system) that records
// every request and replays scripted answers in order. Each answer closes its
// connection, so every request arrives on a fresh one. Answers can also be
// hostile: chunked or of no stated length, huge (written as the socket drains),
// or trickling one byte at a time.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT

public:
    using Header = QPair<QByteArray, QByteArray>;

    struct Request {
        QByteArray method;
        QByteArray target; // as sent: percent-encoding and query kept
        QList<Header> headers;
        QByteArray body;

        QByteArray path() const { return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')); }
        QByteArray header(const QByteArray &name) const;
    };

    // How the end of the body is told.
    enum class Framing {
        ContentLength, // a Content-Length header
        Chunked,       // Transfer-Encoding: chunked
        UntilClose,    // no length: the body ends with the connection
    };

    struct Answer {
        int status = 200;
        QList<Header> headers;
        QByteArray body;
        int delayMs = 0;       // wait before answering
        bool noAnswer = false; // keep the connection open and never answer (time-outs)
        Framing framing = Framing::ContentLength;
        qint64 repeats = 1; // the body this many times over, written only as fast as the peer reads
        int trickleMs = 0;  // then each byte of the body on its own, this many ms apart
    };
    // A huge answer of `bytes` bytes ('x'), framed as asked.
    static Answer huge(qint64 bytes, Framing framing);
    // A redirect with this status to `location`.
    static Answer redirect(int status, const QByteArray &location);

    // Computes the answer of a request; see setResponder().
    using Responder = std::function<Answer(const Request &request)>;

    explicit LoopbackHttpServer(QObject *parent = nullptr);
    ~LoopbackHttpServer() override;

    quint16 port() const;
    // http://127.0.0.1:<port><path>
    QUrl url(const QString &path = QStringLiteral("/")) const;

    // Answers are used in the order given; once they run out, the default answer
    // (200 with an empty body unless set) serves every further request.
    void enqueue(const Answer &answer);
    void setDefaultAnswer(const Answer &answer);
    // Once the scripted answers run out, the responder answers in place of the
    // default answer (a stateful fake service).
    void setResponder(Responder responder);

    const QList<Request> &requests() const { return m_requests; }
    // Bytes of bodies written so far, over all answers; safe to ask from
    // another thread when the server runs on a thread of its own.
    qint64 bodyBytesWritten() const { return m_bodyBytesWritten; }
    // Runs the event loop until this many requests arrived.
    bool waitForRequests(int count, int timeoutMs = 5000) const;

Q_SIGNALS:
    void requestReceived(const paneo::test::LoopbackHttpServer::Request &request);

private:
    void readFrom(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Answer &answer);
    void writeBody(QTcpSocket *socket, const Answer &answer);
    void trickle(QTcpSocket *socket, const Answer &answer);
    void writePiece(QTcpSocket *socket, const Answer &answer, const QByteArray &piece);

    QTcpServer *m_server;
    std::deque<Answer> m_answers;
    Answer m_defaultAnswer;
    Responder m_responder;
    QList<Request> m_requests;
    std::atomic<qint64> m_bodyBytesWritten = 0;
};

} // namespace paneo::test
