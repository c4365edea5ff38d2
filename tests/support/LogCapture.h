#pragma once

#include <QByteArray>
#include <QMutex>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <vector>

namespace paneo::test {

// Collects the messages of one log category ("paneo.main" unless told) while
// it lives; a category ending in '*' takes every category it starts with
// ("paneo.*", or "*" for all). Only messages the logging rules let through
// arrive: a test after debug lines turns them on itself. Captures may nest:
// each sees what was logged during its own life. Messages still reach the
// handler that was installed before the first capture.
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
        QStringList texts;
        for (const Line &line : m_lines)
            texts.append(line.text);
        return texts;
    }

    // How many lines contain the text.
    qsizetype count(const QString &text) const
    {
        const QStringList all = lines();
        return std::count_if(all.begin(), all.end(), [&](const QString &line) { return line.contains(text); });
    }
    bool contains(const QString &text) const { return count(text) > 0; }
    // Whether a line of that type (QtInfoMsg, QtCriticalMsg ...) contains the text.
    bool contains(QtMsgType type, const QString &text) const
    {
        QMutexLocker locker(&s_mutex);
        return std::any_of(m_lines.cbegin(), m_lines.cend(),
                           [&](const Line &line) { return line.type == type && line.text.contains(text); });
    }
    // Forgets what was captured so far.
    void clear()
    {
        QMutexLocker locker(&s_mutex);
        m_lines.clear();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        QtMessageHandler previous;
        {
            QMutexLocker locker(&s_mutex);
            for (LogCapture *capture : s_active) {
                if (context.category && capture->takes(context.category))
                    capture->m_lines.append({type, message});
            }
            previous = s_previous;
        }
        if (previous)
            previous(type, context, message);
    }

    struct Line {
        QtMsgType type;
        QString text;
    };

    bool takes(const char *category) const
    {
        const QByteArrayView name(category);
        if (m_category.endsWith('*'))
            return name.startsWith(QByteArrayView(m_category).chopped(1));
        return name == m_category;
    }

    static inline QMutex s_mutex;
    static inline std::vector<LogCapture *> s_active;
    static inline QtMessageHandler s_previous = nullptr;
    const QByteArray m_category;
    QList<Line> m_lines;
};

} // namespace paneo::test
