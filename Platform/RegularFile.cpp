#include "RegularFile.h"

#include "FileName.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace paneo::platform {

namespace {

// Reads to the end, or to one byte past the cap. The size a file states is
// only where to start: files under /proc state none, and a file can grow
// while it is read. A larger first buffer would be reserved whole.
QByteArray readUpTo(QFile &file, qint64 maximumSize)
{
    QByteArray bytes = file.read(std::min(file.size(), maximumSize) + 1);
    while (bytes.size() <= maximumSize) {
        const QByteArray more = file.read(std::min<qint64>(maximumSize + 1 - bytes.size(), 64 * 1024));
        if (more.isEmpty())
            break;
        bytes += more;
    }
    return bytes;
}

// The application's own resources (":/...") are compiled in, not outside input.
RegularFile readResource(const QString &path, qint64 maximumSize)
{
    RegularFile result;
    QFile file(path);
    if (!file.exists()) {
        result.status = RegularFile::Status::Missing;
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = RegularFile::Status::Unreadable;
        result.error = file.errorString();
        return result;
    }
    result.bytes = readUpTo(file, maximumSize);
    result.status = RegularFile::Status::Read;
    if (result.bytes.size() > maximumSize) {
        result.bytes.clear();
        result.status = RegularFile::Status::TooLarge;
    }
    return result;
}

} // namespace

RegularFile RegularFile::read(const QString &path, qint64 maximumSize)
{
    if (path.startsWith(QLatin1String(":/")))
        return readResource(path, maximumSize);
    RegularFile result;
    const int descriptor = ::open(encodeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        result.status = errno == ENOENT ? Status::Missing : Status::Unreadable;
        result.error = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        result.status = Status::NotRegular;
        return result;
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        result.status = Status::Unreadable;
        result.error = file.errorString();
        return result;
    }
    result.bytes = readUpTo(file, maximumSize);
    if (result.bytes.size() > maximumSize) {
        result.bytes.clear();
        result.status = Status::TooLarge;
    } else if (file.error() != QFileDevice::NoError) {
        result.bytes.clear();
        result.status = Status::Unreadable;
        result.error = file.errorString();
    } else {
        result.status = Status::Read;
    }
    return result;
}

} // namespace paneo::platform
