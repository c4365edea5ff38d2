#include "FileLock.h"

#include "FileName.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace paneo::platform {

namespace {

// Whether the name still leads to the open file: a holder that let go may
// have removed it between our open and our lock.
bool isStillNamed(int descriptor, const QByteArray &path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(descriptor, &opened) == 0 && ::stat(path.constData(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

FileLock::~FileLock()
{
    if (m_descriptor < 0)
        return;
    // Removed while still held: a later process that opened it meanwhile
    // finds the name gone once it has the lock, and starts again.
    ::unlink(m_path.constData());
    ::close(m_descriptor);
}

FileLock::Result FileLock::tryLock(const QString &path, QString *error)
{
    if (m_descriptor >= 0)
        return Result::Locked;
    const QByteArray name = encodeFileName(path);
    for (;;) {
        const int descriptor = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
        if (descriptor < 0) {
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(errno));
            return Result::Failed;
        }
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const int reason = errno;
            ::close(descriptor);
            if (reason == EWOULDBLOCK)
                return Result::Held;
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(reason));
            return Result::Failed;
        }
        if (isStillNamed(descriptor, name)) {
            m_descriptor = descriptor;
            m_path = name;
            return Result::Locked;
        }
        ::close(descriptor);
    }
}

} // namespace paneo::platform
