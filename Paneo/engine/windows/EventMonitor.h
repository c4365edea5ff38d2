#pragma once

#include "windows/MonitorEvent.h"

#include <functional>
#include <memory>

namespace paneo {

class EventTap;

// A start-and-stop monitor of mouse events with one handler: global (events that
// go to other applications) or local (events that go to this application).
class EventMonitor
{
public:
    enum class MonitorType { global = 0, local = 1 };
    enum class Delivery { pass, swallow };
    using GlobalHandler = std::function<void(const MonitorEvent &event)>;
    // Decides whether the application goes on with the event.
    using LocalHandler = std::function<Delivery(const MonitorEvent &event)>;

    static constexpr EventMask mouseDownMask = MonitorEvent::Type::leftMouseDown | MonitorEvent::Type::rightMouseDown;

    EventMonitor(EventMask eventMask, MonitorType type, GlobalHandler onGlobalEvent, LocalHandler onLocalEvent = {});
    ~EventMonitor();

    EventMonitor(const EventMonitor &) = delete;
    EventMonitor &operator=(const EventMonitor &) = delete;

    // Starting a running monitor changes nothing.
    void start();
    void stop();
    bool isRunning() const { return monitor != nullptr; }

    const EventMask mask;
    const MonitorType monitorType;

private:
    std::unique_ptr<EventTap> monitor;
    GlobalHandler globalHandler;
    LocalHandler localHandler;
};

} // namespace paneo
