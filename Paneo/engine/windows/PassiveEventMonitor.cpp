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
        handler(event);
        return LocalEventTap::Delivery::pass;
    });
    globalMonitor = GlobalMouseTap::create(mask, [this](const MonitorEvent &event) { handler(event); });
    if (!globalMonitor)
        Log::warning(passiveEventMonitorLog,
                     u"XInput 2.1 is missing: drags of other applications' windows are not seen"_s);
}

void PassiveEventMonitor::ignoreRestOfDrag()
{
    if (globalMonitor)
        globalMonitor->ignoreRestOfDrag();
}

void PassiveEventMonitor::stop()
{
    localMonitor.reset();
    globalMonitor.reset();
}

} // namespace paneo
