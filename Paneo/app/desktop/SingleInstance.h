#pragma once

#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

class QLocalSocket;
class QLockFile;

namespace paneo {

// Keeps one running Paneo per user. A later `paneo FILE` hands its files to the
// running instance over a local socket in the user's private runtime folder
// and exits with the instance's answer. Peers of another user are refused.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // Opens one file in the running instance; true when it was opened.
    using OpenFileHandler = std::function<bool(const QString &path)>;

    enum class Forwarding {
        NoInstance, // nobody listens: the caller becomes the instance
        Opened,     // the instance opened every file
        Failed,     // the instance refused a file, or the exchange broke off
    };

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR/paneo/instance, or empty when there is no private folder.
    static QString defaultSocketPath();

    // Becomes the running instance. False when another instance listens already
    // or the socket cannot be made. Requests are handled one at a time.
    bool listen(OpenFileHandler handler, const QString &socketPath = defaultSocketPath());

    enum class Parse { Incomplete, Complete, Invalid };

    // Reads one request (a big-endian count, then each path as a byte length
    // and UTF-16) off the front of `bytes` without trusting a number in it.
    static Parse parseRequest(const QByteArray &bytes, QStringList *paths, qsizetype *consumed);

    // Hands the files (relative paths resolved here) to the running instance and
    // waits until it has opened them all: an import may wait for the user.
    static Forwarding forward(const QStringList &paths, const QString &socketPath = defaultSocketPath());

Q_SIGNALS:
    // A second start with no files to open.
    void reopenRequested();

private:
    struct Request {
        QPointer<QLocalSocket> socket;
        QStringList paths;
    };

    void acceptConnections();
    void readRequest(QLocalSocket *socket);
    void handleNextRequest();

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    OpenFileHandler m_handler;
    std::deque<Request> m_requests;
    bool m_handling = false;
};

} // namespace paneo
