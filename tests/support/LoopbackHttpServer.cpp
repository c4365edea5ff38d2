#include "LoopbackHttpServer.h"

#include "WaitUntil.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace paneo::test {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Parses one complete request from the front of buffer; false while more bytes are needed.
bool parseRequest(const QByteArray &buffer, LoopbackHttpServer::Request *request)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    LoopbackHttpServer::Request parsed;
    parsed.method = requestLine.value(0);
    parsed.target = requestLine.value(1);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        parsed.headers.append({name, value});
        if (name.compare("content-length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    const qsizetype bodyStart = headerEnd + 4;
    if (buffer.size() - bodyStart < contentLength)
        return false;
    parsed.body = buffer.mid(bodyStart, contentLength);
    *request = parsed;
    return true;
}

} // namespace

QByteArray LoopbackHttpServer::Request::header(const QByteArray &name) const
{
    for (const Header &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

LoopbackHttpServer::LoopbackHttpServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        qFatal("LoopbackHttpServer: cannot listen on 127.0.0.1");
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

quint16 LoopbackHttpServer::port() const
{
    return m_server->serverPort();
}

QUrl LoopbackHttpServer::url(const QString &path) const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    url.setPath(path);
    return url;
}

void LoopbackHttpServer::enqueue(const Answer &answer)
{
    m_answers.push_back(answer);
}

void LoopbackHttpServer::setDefaultAnswer(const Answer &answer)
{
    m_defaultAnswer = answer;
}

void LoopbackHttpServer::setResponder(Responder responder)
{
    m_responder = std::move(responder);
}

bool LoopbackHttpServer::waitForRequests(int count, int timeoutMs) const
{
    return waitUntil([this, count] { return m_requests.size() >= count; }, timeoutMs);
}

void LoopbackHttpServer::readFrom(QTcpSocket *socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    Request request;
    if (!parseRequest(buffer, &request)) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("buffer", QByteArray());
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);

    m_requests.append(request);
    Answer scripted = m_defaultAnswer;
    if (!m_answers.empty()) {
        scripted = m_answers.front();
        m_answers.pop_front();
    } else if (m_responder) {
        scripted = m_responder(request);
    }
    Q_EMIT requestReceived(request);
    if (scripted.noAnswer)
        return;
    if (scripted.delayMs > 0) {
        QTimer::singleShot(scripted.delayMs, socket, [this, socket, scripted] { answer(socket, scripted); });
        return;
    }
    answer(socket, scripted);
}

LoopbackHttpServer::Answer LoopbackHttpServer::huge(qint64 bytes, Framing framing)
{
    constexpr qint64 piece = 64 * 1024;
    Answer answer;
    answer.body = QByteArray(piece, 'x');
    answer.repeats = bytes / piece;
    answer.framing = framing;
    return answer;
}

LoopbackHttpServer::Answer LoopbackHttpServer::redirect(int status, const QByteArray &location)
{
    Answer answer;
    answer.status = status;
    answer.headers = {{"Location", location}};
    return answer;
}

void LoopbackHttpServer::answer(QTcpSocket *socket, const Answer &answer)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
    for (const Header &header : answer.headers)
        head += header.first + ": " + header.second + "\r\n";
    if (answer.framing == Framing::ContentLength)
        head += "Content-Length: " + QByteArray::number(answer.body.size() * answer.repeats) + "\r\n";
    else if (answer.framing == Framing::Chunked)
        head += "Transfer-Encoding: chunked\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (answer.trickleMs > 0)
        trickle(socket, answer);
    else
        writeBody(socket, answer);
}

// The body goes out a copy at a time, each once the peer has read most of the
// last: a huge answer never sits whole in memory, and a peer that gives up
// stops it.
void LoopbackHttpServer::writeBody(QTcpSocket *socket, const Answer &answer)
{
    auto written = std::make_shared<qint64>(0);
    const auto more = [this, socket, answer, written] {
        constexpr qint64 lowWater = 256 * 1024;
        while (*written < answer.repeats && socket->bytesToWrite() < lowWater
               && socket->state() == QAbstractSocket::ConnectedState) {
            writePiece(socket, answer, answer.body);
            ++*written;
        }
        if (*written == answer.repeats) {
            ++*written;
            if (answer.framing == Framing::Chunked)
                socket->write("0\r\n\r\n");
            socket->disconnectFromHost();
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}

void LoopbackHttpServer::trickle(QTcpSocket *socket, const Answer &answer)
{
    auto *timer = new QTimer(socket);
    auto next = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [this, socket, answer, timer, next] {
        if (*next < answer.body.size()) {
            writePiece(socket, answer, answer.body.mid((*next)++, 1));
            return;
        }
        timer->stop();
        if (answer.framing == Framing::Chunked)
            socket->write("0\r\n\r\n");
        socket->disconnectFromHost();
    });
    timer->start(answer.trickleMs);
}

void LoopbackHttpServer::writePiece(QTcpSocket *socket, const Answer &answer, const QByteArray &piece)
{
    if (piece.isEmpty())
        return;
    if (answer.framing == Framing::Chunked)
        socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
    else
        socket->write(piece);
    m_bodyBytesWritten += piece.size();
}

} // namespace paneo::test
