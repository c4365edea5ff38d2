#pragma once

#include <QByteArray>
#include <QString>

namespace paneo::platform {

// The bytes of a file that came from outside: a regular file, read without
// blocking and only up to a cap.
struct RegularFile {
    enum class Status {
        Read,
        Missing,
        NotRegular, // a FIFO, a device, a folder or a link to one
        TooLarge,
        Unreadable,
    };

    Status status = Status::Missing;
    QByteArray bytes;
    QString error; // the system's reason when Unreadable

    // Opens without blocking (a FIFO never stalls the caller), checks the type
    // of what was opened rather than of the path, and reads one byte past
    // maximumSize: the size of a file that grows is not known up front. The
    // path may hold bytes that are not UTF-8 (FileName.h). The
    // application's own resources (":/...") are read as they are.
    static RegularFile read(const QString &path, qint64 maximumSize);
};

} // namespace paneo::platform
