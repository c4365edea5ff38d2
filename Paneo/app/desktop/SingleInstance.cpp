#include "desktop/SingleInstance.h"

#include "AppLog.h"
#include "PeerCredentials.h"
#include "RuntimeDirectory.h"

#include <QDataStream>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QtEndian>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area singleInstanceLog{lcApp, u"SingleInstance"};

namespace paneo {

namespace {

constexpr auto streamVersion = QDataStream::Qt_6_4;
// A request is a list of paths; anything larger is not one of ours.
constexpr qint64 maximumRequestSize = 256 * 1024;
// PATH_MAX, in UTF-16 code units.
constexpr quint32 maximumPathLength = 4096;
constexpr int connectTimeoutMs = 1000;

} // namespace

// Reads the QStringList that forward() writes without trusting a number in it:
// QDataStream would reserve room for whatever count a peer sends. A count that
// no request can hold or a path longer than PATH_MAX is refused before
// anything is kept.
SingleInstance::Parse SingleInstance::parseRequest(const QByteArray &bytes, QStringList *paths, qsizetype *consumed)
{
    qsizetype offset = 0;
    const auto readNumber = [&bytes, &offset](quint32 *value) {
        if (bytes.size() - offset < qsizetype(sizeof(quint32)))
            return false;
        *value = qFromBigEndian<quint32>(bytes.constData() + offset);
        offset += sizeof(quint32);
        return true;
    };
    quint32 count = 0;
    if (!readNumber(&count))
        return Parse::Incomplete;
    // Every path takes at least its length field.
    if (count > (maximumRequestSize - sizeof count) / sizeof(quint32))
        return Parse::Invalid;
    paths->clear();
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        if (!readNumber(&length))
            return Parse::Incomplete;
        if (length == 0 || length % 2 != 0 || length / 2 > maximumPathLength)
            return Parse::Invalid;
        if (bytes.size() - offset < qsizetype(length))
            return Parse::Incomplete;
        QString path(qsizetype(length / 2), Qt::Uninitialized);
        qFromBigEndian<char16_t>(bytes.constData() + offset, path.size(), path.data());
        offset += length;
        paths->append(path);
    }
    *consumed = offset;
    return Parse::Complete;
}


SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath()
{
    const QString directory = platform::privateRuntimeDirectory();
    return directory.isEmpty() ? QString() : directory + u"/instance";
}

bool SingleInstance::listen(OpenFileHandler handler, const QString &socketPath)
{
    if (socketPath.isEmpty()) {
        Log::error(singleInstanceLog, u"No private folder for the instance socket"_s);
        return false;
    }
    // The socket alone cannot tell: a listening socket is replaced, not refused.
    auto lock = std::make_unique<QLockFile>(socketPath + u".lock"_s);
    if (!lock->tryLock(0))
        return false;
    // Holding the lock, any socket there is one a crashed instance left behind.
    QLocalServer::removeServer(socketPath);
    if (!m_server.listen(socketPath)) {
        Log::error(singleInstanceLog, u"Cannot listen on "_s + socketPath + u": "_s + m_server.errorString());
        return false;
    }
    m_lock = std::move(lock);
    m_handler = std::move(handler);
    return true;
}

SingleInstance::Forwarding SingleInstance::forward(const QStringList &paths, const QString &socketPath)
{
    if (socketPath.isEmpty())
        return Forwarding::NoInstance;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(connectTimeoutMs))
        return Forwarding::NoInstance;
    if (!platform::peerIsThisUser(socket.socketDescriptor())) {
        Log::error(singleInstanceLog, u"The instance socket belongs to another user: "_s + socketPath);
        return Forwarding::Failed;
    }

    QStringList absolutePaths;
    for (const QString &path : paths)
        absolutePaths.append(QFileInfo(path).absoluteFilePath());
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out.setVersion(streamVersion);
    out << absolutePaths;
    socket.write(request);

    QDataStream in(&socket);
    in.setVersion(streamVersion);
    QList<bool> opened;
    for (;;) {
        in.startTransaction();
        in >> opened;
        if (in.commitTransaction())
            break;
        if (socket.state() != QLocalSocket::ConnectedState || !socket.waitForReadyRead(-1))
            return Forwarding::Failed;
    }
    const bool allOpened = opened.size() == absolutePaths.size() && !opened.contains(false);
    return allOpened ? Forwarding::Opened : Forwarding::Failed;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!platform::peerIsThisUser(socket->socketDescriptor())) {
            Log::warning(singleInstanceLog, u"Refused a request from another user"_s);
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        if (socket->bytesAvailable() > 0)
            readRequest(socket);
    }
}

void SingleInstance::readRequest(QLocalSocket *socket)
{
    if (socket->bytesAvailable() > maximumRequestSize) {
        Log::warning(singleInstanceLog,
                     u"Dropped a request larger than "_s + QString::number(maximumRequestSize) + u" bytes"_s);
        socket->abort();
        return;
    }
    QStringList paths;
    qsizetype consumed = 0;
    switch (parseRequest(socket->peek(socket->bytesAvailable()), &paths, &consumed)) {
    case Parse::Incomplete:
        return;
    case Parse::Invalid:
        Log::warning(singleInstanceLog, u"Dropped a malformed request"_s);
        socket->abort();
        return;
    case Parse::Complete:
        break;
    }
    socket->skip(consumed);
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    m_requests.push_back({socket, paths});
    handleNextRequest();
}

void SingleInstance::handleNextRequest()
{
    // An import may run a modal alert, whose event loop can deliver the next
    // request: that one waits until this one is answered.
    if (m_handling || m_requests.empty())
        return;
    m_handling = true;
    const Request request = m_requests.front();
    m_requests.pop_front();

    QList<bool> opened;
    for (const QString &path : request.paths)
        opened.append(m_handler && m_handler(path));
    if (request.paths.isEmpty())
        Q_EMIT reopenRequested();
    if (request.socket) {
        QByteArray answer;
        QDataStream out(&answer, QIODevice::WriteOnly);
        out.setVersion(streamVersion);
        out << opened;
        request.socket->write(answer);
        request.socket->disconnectFromServer();
    }
    m_handling = false;
    if (!m_requests.empty())
        QTimer::singleShot(0, this, &SingleInstance::handleNextRequest);
}

} // namespace paneo
