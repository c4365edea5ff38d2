#pragma once

#include "windows/MonitorEvent.h"

#include <functional>
#include <memory>

namespace paneo {

class GlobalMouseTap;
class LocalEventTap;

// Watches, never changes, left-mouse events of every application, this one included.
class PassiveEventMonitor
{
public:
    using Handler = std::function<void(const MonitorEvent &event)>;

    static constexpr EventMask mask =
        MonitorEvent::Type::leftMouseDown | MonitorEvent::Type::leftMouseUp | eventMask(MonitorEvent::Type::leftMouseDragged);

    explicit PassiveEventMonitor(Handler onEvent);
    ~PassiveEventMonitor();

    PassiveEventMonitor(const PassiveEventMonitor &) = delete;
    PassiveEventMonitor &operator=(const PassiveEventMonitor &) = delete;

    // Starting a running monitor changes nothing.
    void start();
    void stop();
    bool isRunning() const { return localMonitor != nullptr; }
    // Drags stop reaching the handler until the next left press: the
    // pointer's motion is no longer selected in between.
    void ignoreRestOfDrag();

private:
    void deliver(const MonitorEvent &event);

    std::unique_ptr<LocalEventTap> localMonitor;
    std::unique_ptr<GlobalMouseTap> globalMonitor;
    Handler handler;
};

} // namespace paneo
