#include "windows/KeyboardObserver.h"

#include "windows/EventTap.h"

namespace paneo {

KeyboardObserver::KeyboardObserver() = default;

KeyboardObserver::~KeyboardObserver()
{
    stopObserving();
}

void KeyboardObserver::startObserving(const QList<int> &keycodes, const QList<Qt::KeyboardModifiers> &modifierFlags,
                                      State state)
{
    m_state = std::move(state);
    m_keycodes = keycodes;
    m_modifierFlags = modifierFlags;
    constexpr EventMask mask = MonitorEvent::Type::keyDown | MonitorEvent::Type::flagsChanged;
    // The tap lives inside the observer, so it never outlives `this`.
    m_localMonitor = std::make_unique<LocalEventTap>(mask, [this](const MonitorEvent &event) {
        if (!m_keycodes.contains(event.key))
            return LocalEventTap::Delivery::pass;
        if (m_state && !event.isShortcutOverride)
            m_state(event);
        return LocalEventTap::Delivery::swallow;
    });
    m_isObserving = true;
}

void KeyboardObserver::stopObserving()
{
    m_isObserving = false;
    m_localMonitor.reset();
}

} // namespace paneo
