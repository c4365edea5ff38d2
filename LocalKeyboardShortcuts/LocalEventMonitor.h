#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

namespace LocalKeyboardShortcuts {

// Watches events of the given types on their way to any object of the
// application, through an application event filter that lives from start()
// until stop() or destruction. Keep it in a field; reset the field to stop.
class LocalEventMonitor
{
public:
    // Return true to swallow the event, false to pass it on.
    using Callback = std::function<bool(QObject *receiver, QEvent *event)>;

    LocalEventMonitor(QList<QEvent::Type> events, Callback callback);
    ~LocalEventMonitor();

    LocalEventMonitor(const LocalEventMonitor &) = delete;
    LocalEventMonitor &operator=(const LocalEventMonitor &) = delete;

    LocalEventMonitor &start();
    void stop();
    bool isRunning() const { return m_filter != nullptr; }

private:
    class Filter;

    QList<QEvent::Type> m_events;
    Callback m_callback;
    QPointer<QObject> m_filter;
};

} // namespace LocalKeyboardShortcuts
