/*
 * Makes one process the primary instance and lets later launches hand their files to it over a
 * local socket. claim takes a file lock beside the socket path and listen then opens the socket; a
 * launch that loses the lock calls forward, which sends an encoded Request and blocks until it
 * reads an Answer. On the primary side, addConnection checks the peer's user and caps the number
 * of open connections, readRequest parses the buffered bytes into a queue, and handleNextRequest
 * runs the handler for one request at a time from the event loop and writes the answer back.
 * Requests and answers use a big-endian format with fixed size limits.
 */
#include "desktop/SingleInstance.h"

#include "AppLog.h"
#include "FileLock.h"
#include "PeerCredentials.h"
#include "RuntimeDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <unistd.h>
#include <utility>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area singleInstanceLog{lcApp, u"SingleInstance"};

namespace paneo {

namespace {

// "PNO1": the first word of a request; what older versions sent began with a path count.
constexpr quint32 requestMagic = 0x504e4f31;
// PATH_MAX, in UTF-16 code units.
constexpr quint32 maximumPathLength = 4096;
// Startup notification ids are a launcher's name, numbers and a host name.
constexpr quint32 maximumStartupIdLength = 256;
// One line for the user.
constexpr quint32 maximumAnswerTextSize = 4096;
constexpr int connectTimeoutMs = 1000;

// Big-endian numbers and byte runs off the front of a buffer; false when it ends first.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }

    // Reads at the current offset and advances past the number; on failure nothing moves, and the
    // caller reports Incomplete and parses again from the start once more bytes have arrived.
    bool number(quint32 *value)
    {
        if (remaining() < qsizetype(sizeof(quint32)))
            return false;
        *value = qFromBigEndian<quint32>(m_bytes.constData() + m_offset);
        m_offset += sizeof(quint32);
        return true;
    }

    bool take(qsizetype size, QByteArrayView *run)
    {
        // size comes from a quint32 length, so it is never negative, and a size beyond the rest of
        // the buffer returns false.
        if (remaining() < size)
            return false;
        *run = QByteArrayView(m_bytes).sliced(m_offset, size);
        m_offset += size;
        return true;
    }

    qsizetype offset() const { return m_offset; }

private:
    qsizetype remaining() const { return m_bytes.size() - m_offset; }

    // Only a reference is kept, so the buffer must outlive the reader, as it does inside each
    // parse function.
    const QByteArray &m_bytes;
    qsizetype m_offset = 0;
};

void appendNumber(QByteArray *bytes, quint32 value)
{
    const quint32 bigEndian = qToBigEndian(value);
    // Appends the four bytes most significant first, so 5 becomes 00 00 00 05.
    bytes->append(reinterpret_cast<const char *>(&bigEndian), sizeof bigEndian);
}

// It goes into startup notification messages unquoted: visible ASCII without quotes or backslashes.
bool isStartupId(QByteArrayView id)
{
    return id.size() <= qsizetype(maximumStartupIdLength) && std::all_of(id.begin(), id.end(), [](char c) {
               // Space, control bytes and every byte from 0x7f up fail the test. An empty id
               // passes.
               return c > ' ' && c < 0x7f && c != '"' && c != '\\';
           });
}

SingleInstance::Parse parseAnswer(const QByteArray &bytes, SingleInstance::Answer *answer)
{
    using Parse = SingleInstance::Parse;
    using Status = SingleInstance::Answer::Status;
    Reader in(bytes);
    quint32 status = 0;
    quint32 size = 0;
    if (!in.number(&status) || !in.number(&size))
        return Parse::Incomplete;
    // The status must be an enum value no higher than Cancelled and the text no longer than the
    // limit, both checked before any text is read.
    if (status > quint32(Status::Cancelled) || size > maximumAnswerTextSize)
        return Parse::Invalid;
    QByteArrayView text;
    if (!in.take(size, &text))
        return Parse::Incomplete;
    answer->status = Status(status);
    answer->text = QString::fromUtf8(text);
    return Parse::Complete;
}

QByteArray encodeAnswer(const SingleInstance::Answer &answer)
{
    // Cut to the byte limit that parseAnswer accepts.
    const QByteArray text = answer.text.toUtf8().left(maximumAnswerTextSize);
    QByteArray bytes;
    // The layout is status, text byte count, then UTF-8 text; status 0 with the text "ok" becomes
    // 00000000 00000002 6f6b.
    appendNumber(&bytes, quint32(answer.status));
    appendNumber(&bytes, quint32(text.size()));
    return bytes + text;
}

bool isWaiting(const QLocalSocket *socket)
{
    // A null socket, or one whose connection has ended, counts as not waiting.
    return socket && socket->state() == QLocalSocket::ConnectedState;
}

} // namespace

// A count or length that no request can hold, a path longer than PATH_MAX or
// a startup id that is no id is refused before anything is kept: QDataStream
// would reserve room for whatever a peer claims.
SingleInstance::Parse SingleInstance::parseRequest(const QByteArray &bytes, Request *request, qsizetype *consumed)
{
    // The layout is magic, user time, startup id length and bytes, path count, then for each path
    // its byte length and its big-endian UTF-16 units. Each field is checked as soon as it is
    // read, so a bad field gives Invalid even while later bytes are still missing.
    Reader in(bytes);
    quint32 magic = 0;
    if (!in.number(&magic))
        return Parse::Incomplete;
    if (magic != requestMagic)
        return Parse::Invalid;
    quint32 userTime = 0;
    quint32 idLength = 0;
    if (!in.number(&userTime) || !in.number(&idLength))
        return Parse::Incomplete;
    if (idLength > maximumStartupIdLength)
        return Parse::Invalid;
    QByteArrayView startupId;
    if (!in.take(idLength, &startupId))
        return Parse::Incomplete;
    if (!isStartupId(startupId))
        return Parse::Invalid;
    quint32 count = 0;
    if (!in.number(&count))
        return Parse::Incomplete;
    // Every path takes at least its length field.
    if (count > (maximumRequestSize - in.offset()) / sizeof(quint32))
        return Parse::Invalid;
    QStringList paths;
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        if (!in.number(&length))
            return Parse::Incomplete;
        // Lengths are in bytes. Each must be nonzero and even, because every UTF-16 unit takes two
        // bytes, and no more than 8192 bytes (4096 units).
        if (length == 0 || length % 2 != 0 || length / 2 > maximumPathLength)
            return Parse::Invalid;
        QByteArrayView utf16;
        if (!in.take(length, &utf16))
            return Parse::Incomplete;
        QString path(qsizetype(length / 2), Qt::Uninitialized);
        // Converts the big-endian units to host order straight into the string's buffer.
        qFromBigEndian<char16_t>(utf16.data(), path.size(), path.data());
        paths.append(path);
    }
    *request = {paths, startupId.toByteArray(), userTime};
    *consumed = in.offset();
    return Parse::Complete;
}

QByteArray SingleInstance::encodeRequest(const Request &request)
{
    QByteArray bytes;
    appendNumber(&bytes, requestMagic);
    appendNumber(&bytes, request.userTime);
    // An id that the receiving side would reject is sent as empty instead of making the whole
    // request invalid.
    const QByteArray startupId = isStartupId(request.startupId) ? request.startupId : QByteArray();
    appendNumber(&bytes, quint32(startupId.size()));
    bytes += startupId;
    appendNumber(&bytes, quint32(request.paths.size()));
    for (const QString &path : request.paths) {
        // Lengths count bytes, twice the UTF-16 units, so "/a" is sent as 00000004 followed by
        // 002f 0061.
        appendNumber(&bytes, quint32(path.size() * 2));
        const qsizetype start = bytes.size();
        bytes.resize(start + path.size() * 2);
        qToBigEndian<char16_t>(path.utf16(), path.size(), bytes.data() + start);
    }
    return bytes;
}

SingleInstance::SingleInstance(QObject *parent)
    : SingleInstance(Limits{}, parent)
{
}

SingleInstance::SingleInstance(Limits limits, QObject *parent)
    : QObject(parent)
    , m_limits(limits)
{
    connect(&m_listener, &platform::LocalListener::accepted, this, &SingleInstance::addConnection);
    // A run of failed accepts logs only once; addConnection clears the flag and logs the recovery
    // on the next accepted connection.
    connect(&m_listener, &platform::LocalListener::acceptFailed, this, [this](const QString &reason) {
        if (!std::exchange(m_acceptFailing, true))
            Log::warning(singleInstanceLog, u"Cannot take a connection on the instance socket ("_s + reason
                                                + u"); trying again while it fails"_s);
    });
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath()
{
    const QString directory = platform::privateRuntimeDirectory();
    // Empty when there is no private runtime folder, which claim reports as Failed.
    return directory.isEmpty() ? QString() : directory + u"/instance"_s;
}

SingleInstance::Claim SingleInstance::claim(const QString &socketPath)
{
    if (socketPath.isEmpty()) {
        Log::error(singleInstanceLog, u"No private folder for the instance socket"_s);
        return Claim::Failed;
    }
    // The socket alone cannot tell: a listening socket is replaced, not refused.
    QString error;
    switch (m_lock.tryLock(socketPath + u".lock"_s, &error)) {
    case platform::FileLock::Result::Locked:
        break;
    case platform::FileLock::Result::Held:
        return Claim::Taken;
    case platform::FileLock::Result::Failed:
        Log::error(singleInstanceLog, u"Cannot take the lock beside "_s + socketPath + u": "_s + error);
        return Claim::Failed;
    }
    // The socket path is kept only once the lock is held, and listen uses it.
    m_socketPath = socketPath;
    return Claim::Claimed;
}

bool SingleInstance::listen()
{
    // Without the lock, claim() has said why.
    if (!m_lock.isLocked())
        return false;
    QString error;
    if (m_listener.listen(m_socketPath, &error))
        return true;
    Log::error(singleInstanceLog, u"Cannot listen on "_s + m_socketPath + u": "_s + error);
    return false;
}

void SingleInstance::setHandler(RequestHandler handler)
{
    m_handler = std::move(handler);
    scheduleNextRequest();
}

SingleInstance::Forwarding SingleInstance::forward(const Request &request, const QString &socketPath,
                                                   Answer *answer)
{
    if (socketPath.isEmpty())
        return Forwarding::NoInstance;
    // Every step waits in place, so the caller stops until the primary answers or a step fails.
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    // No socket at that path, or no connection within a second, means no instance is listening.
    if (!socket.waitForConnected(connectTimeoutMs))
        return Forwarding::NoInstance;
    // Nothing is sent to a socket owned by another user, not even the file names.
    if (!platform::peerIsThisUser(socket.socketDescriptor())) {
        Log::error(singleInstanceLog, u"The instance socket belongs to another user: "_s + socketPath);
        return Forwarding::NoAnswer;
    }

    Request absolute = request;
    // Put together as text: QFileInfo goes through the local 8-bit name, where
    // a byte that is not UTF-8 (kept as in FileName.h) would be lost.
    for (QString &path : absolute.paths) {
        // Relative paths are completed with this process's working folder, because the primary
        // runs in a folder of its own.
        if (QDir::isRelativePath(path))
            path = QDir::currentPath() + u'/' + path;
    }
    const QByteArray bytes = encodeRequest(absolute);
    Answer received;
    // A request too large for the primary to accept is answered here as refused and never sent.
    if (bytes.size() > maximumRequestSize) {
        received = {Answer::Status::Refused, QCoreApplication::translate("SingleInstance", "too many files at once")};
    } else {
        socket.write(bytes);
        QByteArray reply;
        Parse parsed = Parse::Incomplete;
        // Reads until a whole answer parses or the buffer passes the largest possible answer,
        // which is the text limit plus the two 4-byte numbers. waitForReadyRead(-1) waits without
        // a limit, and a closed socket ends the loop.
        while (parsed == Parse::Incomplete && reply.size() <= qsizetype(maximumAnswerTextSize) + 8
               && (socket.bytesAvailable() > 0 || socket.waitForReadyRead(-1))) {
            reply += socket.readAll();
            parsed = parseAnswer(reply, &received);
        }
        // A malformed reply and a cut-off reply both give NoAnswer.
        if (parsed != Parse::Complete)
            return Forwarding::NoAnswer;
    }
    if (answer)
        *answer = received;
    return Forwarding::Answered;
}

void SingleInstance::addConnection(qintptr descriptor)
{
    if (std::exchange(m_acceptFailing, false))
        Log::info(singleInstanceLog, u"The instance socket takes connections again"_s);
    // The descriptor is closed by hand, because no QLocalSocket owns it yet.
    if (!platform::peerIsThisUser(descriptor)) {
        Log::warning(singleInstanceLog, u"Refused a request from another user"_s);
        ::close(int(descriptor));
        return;
    }
    auto *socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(int(descriptor));
        return;
    }
    // Reaching the limit stops accepting, so further clients wait until connectionEnded resumes
    // it. The warning is logged once per crowded spell, which ends when the count returns to zero.
    if (++m_connections >= m_limits.connections) {
        m_listener.setAccepting(false);
        if (!std::exchange(m_crowded, true))
            Log::warning(singleInstanceLog, u"%1 connections are open on the instance socket; the next ones wait"_s
                                                .arg(m_connections));
    }
    // The count follows destroyed rather than disconnected, so it falls once for each socket
    // however the socket ends, abort included.
    connect(socket, &QObject::destroyed, this, &SingleInstance::connectionEnded);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Qt reads no further than one byte past the largest request.
    socket->setReadBufferSize(maximumRequestSize + 1);
    auto *deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    // The deadline is a child of the socket and dies with it. It stops once a whole request is
    // read, so a request waiting in the queue is not cut off.
    connect(deadline, &QTimer::timeout, socket, [socket] {
        Log::debug(singleInstanceLog, u"Dropped a connection that sent no whole request in time"_s);
        socket->abort();
    });
    deadline->start(m_limits.requestTimeoutMs);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, deadline] {
        if (readRequest(socket))
            deadline->stop();
    });
}

void SingleInstance::connectionEnded()
{
    if (--m_connections == 0)
        m_crowded = false;
    // Any ended connection makes room, so accepting resumes.
    m_listener.setAccepting(true);
}

// True once the request is whole and queued.
bool SingleInstance::readRequest(QLocalSocket *socket)
{
    // More bytes buffered than any request may hold means the peer sent too much, and the
    // connection is dropped.
    if (socket->bytesAvailable() > maximumRequestSize) {
        Log::warning(singleInstanceLog,
                     u"Dropped a request larger than "_s + QString::number(maximumRequestSize) + u" bytes"_s);
        socket->abort();
        return false;
    }
    Request request;
    qsizetype consumed = 0;
    // peek leaves the bytes in the buffer, so an Incomplete parse is retried from the start with
    // everything received so far on the next readyRead.
    switch (parseRequest(socket->peek(socket->bytesAvailable()), &request, &consumed)) {
    case Parse::Incomplete:
        return false;
    case Parse::Invalid:
        Log::warning(singleInstanceLog, u"Dropped a malformed request"_s);
        socket->abort();
        return false;
    case Parse::Complete:
        break;
    }
    // Only one request is taken per connection: readyRead is disconnected next, and any bytes
    // after the request stay unread.
    socket->skip(consumed);
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    m_requests.push_back({socket, request});
    scheduleNextRequest();
    return true;
}

// Handlers run from the event loop, never inside a socket's signal: a dialog's
// nested loop may delete a socket whose peer went away.
void SingleInstance::scheduleNextRequest()
{
    QMetaObject::invokeMethod(this, &SingleInstance::handleNextRequest, Qt::QueuedConnection);
}

void SingleInstance::handleNextRequest()
{
    // An import may run a modal alert, whose event loop can deliver the next
    // request: that one waits until this one is answered.
    if (m_handling || !m_handler)
        return;
    // Requests whose sender hung up while they were queued are dropped without calling the
    // handler.
    while (!m_requests.empty() && !isWaiting(m_requests.front().socket)) {
        Log::info(singleInstanceLog, u"A request was withdrawn: its program ended before its turn"_s);
        m_requests.pop_front();
    }
    if (m_requests.empty())
        return;
    const Pending pending = m_requests.front();
    m_requests.pop_front();

    // The flag is set around the handler so that a nested event loop that reaches
    // handleNextRequest leaves the queue alone.
    m_handling = true;
    const Answer answer = m_handler(pending.request);
    m_handling = false;
    // The program that asked may have ended meanwhile; the import stands.
    if (isWaiting(pending.socket)) {
        pending.socket->write(encodeAnswer(answer));
        // disconnectFromServer first writes out the pending answer and then closes; the
        // disconnected signal then deletes the socket.
        pending.socket->disconnectFromServer();
    }
    // Only one request is handled per event-loop pass, and the next one is scheduled rather than
    // run in this call.
    if (!m_requests.empty())
        scheduleNextRequest();
}

} // namespace paneo
