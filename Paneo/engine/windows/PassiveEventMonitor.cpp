#include "windows/PassiveEventMonitor.h"

#include "EngineLog.h"
#include "windows/EventTap.h"

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area passiveEventMonitorLog{lcWindows, u"PassiveEventMonitor"};

namespace paneo {

PassiveEventMonitor::PassiveEventMonitor(Handler onEvent)
    : handler(std::move(onEvent))
{
}

PassiveEventMonitor::~PassiveEventMonitor()
{
    stop();
}

void PassiveEventMonitor::start()
{
    if (isRunning())
        return;
    localMonitor = std::make_unique<LocalEventTap>(mask, [this](const MonitorEvent &event) {
        deliver(event);
        return LocalEventTap::Delivery::pass;
    });
    globalMonitor = GlobalMouseTap::create(mask, [this](const MonitorEvent &event) { deliver(event); });
    if (!globalMonitor)
        Log::warning(passiveEventMonitorLog,
                     u"XInput 2.1 is missing: drags of other applications' windows are not seen"_s);
}

void PassiveEventMonitor::deliver(const MonitorEvent &event)
{
    if (event.type == MonitorEvent::Type::leftMouseDown && localMonitor)
        localMonitor->setMask(mask);
    handler(event);
}

void PassiveEventMonitor::ignoreRestOfDrag()
{
    // The local tap would ask the server where the pointer is at each motion.
    if (localMonitor)
        localMonitor->setMask(mask & ~eventMask(MonitorEvent::Type::leftMouseDragged));
    if (globalMonitor)
        globalMonitor->ignoreRestOfDrag();
}

void PassiveEventMonitor::stop()
{
    localMonitor.reset();
    globalMonitor.reset();
}

} // namespace paneo
