#include "LocalEventMonitor.h"

#include <QCoreApplication>

namespace LocalKeyboardShortcuts {

// Holds its own copy of the callback: a callback may end the monitor that runs it.
class LocalEventMonitor::Filter : public QObject
{
public:
    Filter(QList<QEvent::Type> events, Callback callback)
        : m_events(std::move(events))
        , m_callback(std::move(callback))
    {
    }

    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        return m_events.contains(event->type()) && m_callback(receiver, event);
    }

private:
    const QList<QEvent::Type> m_events;
    const Callback m_callback;
};

LocalEventMonitor::LocalEventMonitor(QList<QEvent::Type> events, Callback callback)
    : m_events(std::move(events))
    , m_callback(std::move(callback))
{
}

LocalEventMonitor::~LocalEventMonitor()
{
    stop();
}

LocalEventMonitor &LocalEventMonitor::start()
{
    if (!m_filter) {
        m_filter = new Filter(m_events, m_callback);
        QCoreApplication::instance()->installEventFilter(m_filter);
    }
    return *this;
}

void LocalEventMonitor::stop()
{
    if (!m_filter)
        return;
    if (auto *app = QCoreApplication::instance()) {
        app->removeEventFilter(m_filter);
        m_filter->deleteLater();
    } else {
        delete m_filter.data();
    }
    m_filter.clear();
}

} // namespace LocalKeyboardShortcuts
