#include "FileLock.h"

#include "FileName.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace paneo::platform {

FileLock::~FileLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

FileLock::Result FileLock::tryLock(const QString &path, QString *error)
{
    if (m_descriptor >= 0)
        return Result::Locked;
    const int descriptor = ::open(encodeFileName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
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
    m_descriptor = descriptor;
    return Result::Locked;
}

} // namespace paneo::platform
