#include "log/LogStore.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace Log {

namespace {

constexpr QFile::Permissions privateFile = QFile::ReadOwner | QFile::WriteOwner;

// No line this store writes is longer: a message of at most the maximum
// length plus its cut note, every character escaped to at most six bytes,
// and the other fields.
constexpr qint64 maximumLineLength = 6 * (LogStore::maximumMessageLength + 128) + 1024;

// The next entry of the file. A line longer than any this store writes (from
// before messages were capped, or edited by hand) is passed over unread.
std::optional<LogEntry> readEntry(QFile &file)
{
    const QByteArray line = file.readLine(maximumLineLength);
    if (line.endsWith('\n') || file.atEnd())
        return LogEntry::fromLine(line);
    bool lineEnded = false;
    while (!lineEnded && !file.atEnd())
        lineEnded = file.readLine(maximumLineLength).endsWith('\n');
    return std::nullopt;
}

void readEntries(const QString &path, const QDateTime &since, QList<LogEntry> &entries)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    while (!file.atEnd()) {
        const auto entry = readEntry(file);
        if (entry && entry->date >= since)
            entries.append(*entry);
    }
}

QString bounded(const QString &message)
{
    if (message.size() <= LogStore::maximumMessageLength)
        return message;
    QString kept = message.left(LogStore::maximumMessageLength);
    // Never cut a surrogate pair in half.
    if (kept.back().isHighSurrogate())
        kept.chop(1);
    return kept + u"\u2026 [cut: the message has "_s + QString::number(message.size()) + u" characters]"_s;
}

} // namespace

LogStore::LogStore(const QString &directory)
    : LogStore(directory, Options{})
{
}

LogStore::LogStore(const QString &directory, Options options)
    : m_directory(directory)
    , m_options(std::move(options))
{
    QDir().mkpath(m_directory);
    QFile::setPermissions(m_directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_file.setFileName(currentFilePath());
    openCurrent();
    m_writer = std::thread([this] { writeQueued(); });
}

LogStore::~LogStore()
{
    finish();
}

void LogStore::writeQueued()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_idle = true;
        m_queued.wait(lock, [this] { return !m_queue.empty() || m_finished; });
        m_idle = false;
        if (m_queue.empty())
            return;
        const std::vector<LogEntry> entries = std::exchange(m_queue, {});
        m_writing = true;
        lock.unlock();
        write(entries);
        lock.lock();
        m_writing = false;
        m_written.notify_all();
    }
}

void LogStore::flush() const
{
    std::unique_lock lock(m_mutex);
    // A hold only puts the wake off: the writer runs for whoever waits on it.
    if (!m_queue.empty() && std::exchange(m_idle, false))
        m_queued.notify_one();
    m_written.wait(lock, [this] { return (m_queue.empty() && !m_writing) || m_finished; });
}

void LogStore::finish()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        m_finished = true;
    }
    m_queued.notify_one();
    m_written.notify_all();
    // The thread writes what was queued before it ends.
    if (m_writer.joinable())
        m_writer.join();
}

QString LogStore::currentFilePath() const
{
    return m_directory + u"/paneo.log";
}

QString LogStore::previousFilePath() const
{
    return m_directory + u"/paneo.1.log";
}

bool LogStore::openCurrent()
{
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Append, privateFile))
        return false;
    m_file.seek(0);
    const auto first = readEntry(m_file);
    m_fileStart = first ? first->date : QDateTime();
    m_file.seek(m_file.size());
    return true;
}

void LogStore::rotateIfNeeded(const QDateTime &now)
{
    const bool tooOld = m_fileStart.isValid() && m_fileStart.secsTo(now) > m_options.maximumAgeSeconds;
    const bool tooBig = m_file.size() >= m_options.maximumSize;
    if (!tooOld && !tooBig)
        return;
    m_file.close();
    QFile::remove(previousFilePath());
    QFile::rename(currentFilePath(), previousFilePath());
    openCurrent();
}

void LogStore::append(qint64 level, const QString &composedMessage)
{
    LogEntry entry{level, QString::fromLatin1(subsystem), QString::fromLatin1(category), bounded(composedMessage), {}};
    std::unique_lock lock(m_mutex);
    // Dated in the order they are queued.
    entry.date = m_options.clock();
    if (m_finished) {
        lock.unlock();
        write({std::move(entry)});
        return;
    }
    m_queue.push_back(std::move(entry));
    // Waking a thread is the dearest part of a line: once per burst, while the writer sleeps.
    const bool wake = m_holds == 0 && std::exchange(m_idle, false);
    lock.unlock();
    if (wake)
        m_queued.notify_one();
}

void LogStore::hold()
{
    const std::lock_guard lock(m_mutex);
    ++m_holds;
}

void LogStore::release()
{
    std::unique_lock lock(m_mutex);
    const bool wake = --m_holds == 0 && !m_queue.empty() && std::exchange(m_idle, false);
    lock.unlock();
    if (wake)
        m_queued.notify_one();
}

void LogStore::write(const std::vector<LogEntry> &entries)
{
    const std::lock_guard lock(m_fileMutex);
    for (const LogEntry &entry : entries) {
        if (m_file.isOpen())
            rotateIfNeeded(entry.date);
        else if (!openCurrent())
            return;
        m_file.write(QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact) + '\n');
        if (!m_fileStart.isValid())
            m_fileStart = entry.date;
    }
    m_file.flush();
}

QList<LogEntry> LogStore::entriesSince(const QDateTime &since) const
{
    flush();
    QList<LogEntry> entries;
    readEntries(previousFilePath(), since, entries);
    readEntries(currentFilePath(), since, entries);
    return entries;
}

} // namespace Log
