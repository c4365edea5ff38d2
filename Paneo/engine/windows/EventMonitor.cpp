#include "windows/EventMonitor.h"

#include "EngineLog.h"
#include "windows/EventTap.h"

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area eventMonitorLog{lcWindows, u"EventMonitor"};

namespace paneo {

EventMonitor::EventMonitor(EventMask eventMask, MonitorType type, GlobalHandler onGlobalEvent,
                           LocalHandler onLocalEvent)
    : mask(eventMask)
    , monitorType(type)
    , globalHandler(std::move(onGlobalEvent))
    , localHandler(std::move(onLocalEvent))
{
}

EventMonitor::~EventMonitor()
{
    stop();
}

void EventMonitor::start()
{
    if (monitor)
        return;
    switch (monitorType) {
    case MonitorType::local:
        if (!localHandler)
            return;
        Log::info(lcWindows, u"Srating LocalMonitor"_s);
        monitor = std::make_unique<LocalEventTap>(mask, [this](const MonitorEvent &event) {
            return localHandler(event) == Delivery::pass ? LocalEventTap::Delivery::pass
                                                         : LocalEventTap::Delivery::swallow;
        });
        break;
    case MonitorType::global:
        if (!globalHandler)
            return;
        Log::info(lcWindows, u"Srating GlobalMonitor"_s);
        monitor = GlobalMouseTap::create(mask, [this](const MonitorEvent &event) { globalHandler(event); });
        if (!monitor)
            Log::warning(eventMonitorLog, u"XInput 2.1 is missing: mouse events of other applications are not seen"_s);
        break;
    }
}

void EventMonitor::stop()
{
    if (!monitor)
        return;
    Log::info(lcWindows, u"Stoping monitor"_s);
    monitor.reset();
}

} // namespace paneo
