#pragma once

#include "log/Log.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Log {

// An append-only file store of log entries, one JSON object a line.
// The current file is rotated to a single older one when it has been
// written for longer than `maximumAge` or grew past `maximumSize`, so the
// two files always cover the last `maximumAge` and never hold much more.
// Entries are written by a thread of the store's own, so that logging costs
// its caller no file system work; readers see every entry appended before.
// Thread-safe.
class LogStore
{
public:
    using Clock = std::function<QDateTime()>;

    struct Options {
        Clock clock = [] { return QDateTime::currentDateTimeUtc(); };
        qint64 maximumAgeSeconds = 3600;
        qint64 maximumSize = 4 * 1024 * 1024;
    };

    explicit LogStore(const QString &directory);
    LogStore(const QString &directory, Options options);
    ~LogStore();

    LogStore(const LogStore &) = delete;
    LogStore &operator=(const LogStore &) = delete;

    QDateTime now() const { return m_options.clock(); }

    // One entry carries at most this many characters of its message: a
    // prefix and the message's full size, so that no single message can
    // rotate the history away.
    static constexpr qsizetype maximumMessageLength = 16 * 1024;

    void append(qint64 level, const QString &composedMessage);
    // Returns once every entry appended so far is in the file.
    void flush() const;
    // While held, entries wait in memory for the last release (see Log::HoldWrites).
    void hold();
    void release();
    // Writes what is waiting and stops the store's thread; later entries are
    // written by the thread that appends them (as the process ends).
    void finish();

    // Entries written at `since` or later, oldest first.
    QList<LogEntry> entriesSince(const QDateTime &since) const;

    QString currentFilePath() const;
    QString previousFilePath() const;

private:
    void writeQueued();
    void write(const std::vector<LogEntry> &entries);
    bool openCurrent();
    void rotateIfNeeded(const QDateTime &now);

    const QString m_directory;
    const Options m_options;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_queued;
    mutable std::condition_variable m_written;
    std::vector<LogEntry> m_queue;
    mutable bool m_idle = false; // the writer waits for entries and nobody has woken it yet
    int m_holds = 0;
    bool m_writing = false;
    bool m_finished = false;
    std::thread m_writer;

    // The file is the writer's: its thread, or the appending one once finished.
    std::mutex m_fileMutex;
    QFile m_file;
    QDateTime m_fileStart;
};

} // namespace Log
