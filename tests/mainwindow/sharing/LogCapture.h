#pragma once

// Collects every log line of the process (all paneo categories on) while it lives.

#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>

class LogCapture
{
public:
    LogCapture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("paneo.*=true"));
        lines().clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
            lines().append(message);
        });
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }

    QStringList messages() const { return lines(); }
    bool contains(const QString &text) const
    {
        const QStringList &all = lines();
        return std::any_of(all.cbegin(), all.cend(), [&](const QString &line) { return line.contains(text); });
    }

private:
    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }

    QtMessageHandler m_previous;
};
