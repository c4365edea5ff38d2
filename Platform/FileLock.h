#pragma once

#include <QByteArray>
#include <QString>

namespace paneo::platform {

// An exclusive lock on a file (flock), held while the object lives, which
// removes the file when it lets go. The system lets go of it when the process
// ends, however it ends, so a lock is never stale (a file that a crash left is
// locked again), and nothing is written or synced to disk.
class FileLock
{
public:
    enum class Result {
        Locked,
        Held,   // another open file holds it, in this process or another
        Failed, // the file cannot be made or opened
    };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock without waiting; the file is made (0600) when missing.
    // On Failed, error says why.
    Result tryLock(const QString &path, QString *error = nullptr);
    bool isLocked() const { return m_descriptor >= 0; }

private:
    int m_descriptor = -1;
    QByteArray m_path;
};

} // namespace paneo::platform
