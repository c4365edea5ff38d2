#pragma once

#include <QLatin1StringView>
#include <QStringList>
#include <QtGlobal>

namespace paneo::test {

// Collects the log lines of the views (the category "paneo.ui") while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }

    static QStringList lines() { return s_lines; }
    static qsizetype count(const QString &text)
    {
        qsizetype n = 0;
        for (const QString &line : std::as_const(s_lines))
            n += line.contains(text) ? 1 : 0;
        return n;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (context.category && QLatin1StringView(context.category) == QLatin1StringView("paneo.ui"))
            s_lines << message;
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace paneo::test
