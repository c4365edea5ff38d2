#include "LocalListener.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace paneo::platform {

namespace {

constexpr int backlog = 64;

QString systemError(const QString &what)
{
    return what + u": "_s + QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

LocalListener::LocalListener(QObject *parent)
    : QObject(parent)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryAfterFailureMs);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        updateNotifier();
        acceptPending();
    });
}

LocalListener::~LocalListener()
{
    if (m_socket < 0)
        return;
    ::close(m_socket);
    QFile::remove(m_path);
}

bool LocalListener::listen(const QString &path, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path) {
        *error = u"the path does not fit in a socket address"_s;
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));

    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0) {
        *error = systemError(u"socket"_s);
        return false;
    }
    const auto fail = [&](const QString &call, bool bound) {
        *error = systemError(call);
        ::close(socket);
        if (bound)
            ::unlink(name.constData());
        return false;
    };
    ::unlink(name.constData());
    if (::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return fail(u"bind"_s, false);
    // The folder is the user's own; the mode keeps others out wherever it is.
    if (::chmod(name.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(socket, backlog) != 0)
        return fail(u"listen"_s, true);
    m_socket = socket;
    m_path = path;
    m_notifier = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalListener::acceptPending);
    updateNotifier();
    return true;
}

void LocalListener::setAccepting(bool accepting)
{
    m_accepting = accepting;
    updateNotifier();
}

void LocalListener::updateNotifier()
{
    if (m_notifier)
        m_notifier->setEnabled(m_accepting && !m_retry.isActive());
}

void LocalListener::acceptPending()
{
    while (m_socket >= 0 && m_accepting && !m_retry.isActive()) {
        const int descriptor = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor >= 0) {
            Q_EMIT accepted(descriptor);
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return;
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        // Out of descriptors or memory: the connection stays queued until there is room.
        const QString reason = systemError(u"accept"_s);
        m_retry.start();
        updateNotifier();
        Q_EMIT acceptFailed(reason);
    }
}

} // namespace paneo::platform
