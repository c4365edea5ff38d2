#pragma once

#include <QString>

namespace paneo::platform {

// An exclusive lock on a file (flock), held while the object lives. The
// system lets go of it when the process ends, however it ends, so a lock is
// never stale, and nothing is written or synced to disk. The file is left in
// place: removing it would let a later process lock a file that another one
// is about to replace.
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
};

} // namespace paneo::platform
