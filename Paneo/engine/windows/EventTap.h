#pragma once

#include "windows/MonitorEvent.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace paneo {

namespace x11 {
class XRawPointerEvents;
}

// A running source of monitor events; it stops when destroyed.
class EventTap
{
public:
    virtual ~EventTap() = default;
};

// Events that go to this application: an event filter on the application object.
class LocalEventTap : public QObject, public EventTap
{
public:
    enum class Delivery { pass, swallow };
    using Handler = std::function<Delivery(const MonitorEvent &event)>;

    LocalEventTap(EventMask mask, Handler handler);
    ~LocalEventTap() override;

    // No further events reach the handler.
    void stop();
    void setMask(EventMask mask) { m_mask = mask; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EventMask m_mask;
    Handler m_handler;
};

// Mouse events that go to other applications, from XInput2 raw events. Events
// over this application's own windows are left to the local tap.
class GlobalMouseTap : public EventTap
{
public:
    using Handler = std::function<void(const MonitorEvent &event)>;

    // Null when the server lacks XInput 2.1. Pointer motion is selected only
    // for a mask with drags, and then only while the left button is down.
    static std::unique_ptr<GlobalMouseTap> create(EventMask mask, Handler handler);
    ~GlobalMouseTap() override;

    // No more drags until the next left press: the handler has decided what this drag is.
    void ignoreRestOfDrag();

private:
    GlobalMouseTap(EventMask mask, Handler handler);
    void deliver(MonitorEvent::Type type);

    EventMask m_mask;
    Handler m_handler;
    std::unique_ptr<x11::XRawPointerEvents> m_events;
    // Drag motions come much faster than anyone needs them and each delivery
    // asks the server where the pointer is (raw events do not say): one
    // delivery per event-loop turn.
    QTimer m_dragDelivery;
    bool m_leftButtonDown = false;
    // From a press over one of our windows until its release.
    bool m_sequenceIsLocal = false;
};

} // namespace paneo
