#pragma once

#include <QByteArray>
#include <QMutex>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <vector>

namespace paneo::test {

// Collects the messages of one log category ("paneo.main" unless told) while
// it lives. Captures may nest: each sees what was logged during its own life.
// Messages still reach the handler that was installed before the first capture.
class LogCapture
{
public:
    explicit LogCapture(QByteArray category = QByteArrayLiteral("paneo.main"))
        : m_category(std::move(category))
    {
        QMutexLocker locker(&s_mutex);
        if (s_active.empty())
            s_previous = qInstallMessageHandler(&LogCapture::handle);
        s_active.push_back(this);
    }
    ~LogCapture()
    {
        QMutexLocker locker(&s_mutex);
        std::erase(s_active, this);
        if (s_active.empty())
            qInstallMessageHandler(s_previous);
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const
    {
        QMutexLocker locker(&s_mutex);
        return m_lines;
    }

    // How many lines contain the text.
    qsizetype count(const QString &text) const
    {
        const QStringList all = lines();
        return std::count_if(all.begin(), all.end(), [&](const QString &line) { return line.contains(text); });
    }
    bool contains(const QString &text) const { return count(text) > 0; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        QtMessageHandler previous;
        {
            QMutexLocker locker(&s_mutex);
            for (LogCapture *capture : s_active) {
                if (context.category && capture->m_category == context.category)
                    capture->m_lines.append(message);
            }
            previous = s_previous;
        }
        if (previous)
            previous(type, context, message);
    }

    static inline QMutex s_mutex;
    static inline std::vector<LogCapture *> s_active;
    static inline QtMessageHandler s_previous = nullptr;
    const QByteArray m_category;
    QStringList m_lines;
};

} // namespace paneo::test
