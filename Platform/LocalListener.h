#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

namespace paneo::platform {

// A listening Unix stream socket that stays open whatever accept() says.
// QLocalServer closes its socket, and removes its file, on the first failed
// accept (as when the process runs out of file descriptors); this one reports
// the failure and tries again a moment later, the connection still queued.
class LocalListener : public QObject
{
    Q_OBJECT

public:
    explicit LocalListener(QObject *parent = nullptr);
    // Closes the socket and removes its file.
    ~LocalListener() override;

    // Binds a socket only this user may use (0600) at the path, replacing a
    // file there, and listens. False with the reason when it cannot.
    bool listen(const QString &path, QString *error);
    bool isListening() const { return m_socket >= 0; }

    // While off, connections wait in the system's queue.
    void setAccepting(bool accepting);

    static constexpr int retryAfterFailureMs = 500;

Q_SIGNALS:
    // A new connection, non-blocking; the receiver owns the descriptor.
    void accepted(qintptr descriptor);
    // accept() failed; the listener tries again after retryAfterFailureMs.
    void acceptFailed(const QString &reason);

private:
    void acceptPending();
    void updateNotifier();

    int m_socket = -1;
    QString m_path;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_retry;
    bool m_accepting = true;
};

} // namespace paneo::platform
