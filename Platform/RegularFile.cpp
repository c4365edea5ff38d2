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
    // No larger buffer than the resource needs: QIODevice::read reserves what it is asked for.
    result.bytes = file.read(std::min(file.size(), maximumSize) + 1);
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
    // No larger buffer than the resource needs: QIODevice::read reserves what it is asked for.
    result.bytes = file.read(std::min(file.size(), maximumSize) + 1);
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
