#pragma once

#include <FileLock.h>
#include <LocalListener.h>

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

class QLocalSocket;

namespace paneo {

// Keeps one running Paneo per user. A later `paneo FILE` hands its files to the
// running instance over a local socket in the user's private runtime folder
// and exits with the instance's answer. Peers of another user are refused.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // What a later start asks of the running instance.
    struct Request {
        QStringList paths = {};    // none asks the instance to come forward
        QByteArray startupId = {}; // the launcher's startup notification id, if any
        quint32 userTime = 0; // X server time of the user's action that ran the start; 0 unknown
    };

    struct Answer {
        enum class Status : quint32 {
            Done = 0,      // every file was imported, or the instance came forward
            Refused = 1,   // a file could not be imported
            Cancelled = 2, // the user kept the current layouts
        };
        Status status = Status::Done;
        QString text = {}; // one line telling the user what happened
    };

    // Handles one request; it may ask the user, in a nested event loop.
    using RequestHandler = std::function<Answer(const Request &)>;

    enum class Claim {
        Claimed, // this process is the instance
        Taken,   // another process holds the lock
        Failed,  // the lock cannot be made
    };

    enum class Forwarding {
        NoInstance, // nobody listens
        Answered,
        NoAnswer, // the exchange broke off, or the socket is another user's
    };

    enum class Parse { Incomplete, Complete, Invalid };

    struct Limits {
        // Connections open at once; the others wait in the system's queue.
        int connections = 16;
        // A connection that has not sent a whole request by then is dropped.
        int requestTimeoutMs = 5000;
    };
    // A request is a list of paths; anything larger is not one of ours.
    static constexpr qint64 maximumRequestSize = 256 * 1024;

    explicit SingleInstance(QObject *parent = nullptr);
    explicit SingleInstance(Limits limits, QObject *parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR/paneo/instance, or empty when there is no private folder.
    static QString defaultSocketPath();

    // Takes the lock beside the socket: the lock alone decides which process
    // is the instance, and it is held to the end, socket or not.
    Claim claim(const QString &socketPath = defaultSocketPath());
    // Listens on the claimed socket, replacing one that an instance that
    // crashed left there. False, logged, when it cannot.
    bool listen();
    // Requests are handled one at a time, from the event loop, once there is a handler.
    void setHandler(RequestHandler handler);

    // Hands the request (relative paths resolved here) to the running instance
    // and waits for its answer: an import may wait for the user.
    static Forwarding forward(const Request &request, const QString &socketPath = defaultSocketPath(),
                              Answer *answer = nullptr);

    // Reads one request off the front of `bytes` without trusting a number in it.
    static Parse parseRequest(const QByteArray &bytes, Request *request, qsizetype *consumed);
    static QByteArray encodeRequest(const Request &request);

private:
    struct Pending {
        QPointer<QLocalSocket> socket;
        Request request;
    };

    void addConnection(qintptr descriptor);
    void connectionEnded();
    bool readRequest(QLocalSocket *socket);
    void scheduleNextRequest();
    void handleNextRequest();

    const Limits m_limits;
    platform::FileLock m_lock;
    QString m_socketPath;
    platform::LocalListener m_listener;
    RequestHandler m_handler;
    std::deque<Pending> m_requests;
    int m_connections = 0;
    bool m_handling = false;
    bool m_acceptFailing = false;
    bool m_crowded = false; // told once until every connection has ended
};

} // namespace paneo
