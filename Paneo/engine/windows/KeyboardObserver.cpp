#include "windows/KeyboardObserver.h"

#include "windows/EventTap.h"

namespace paneo {

KeyboardObserver::KeyboardObserver() = default;

KeyboardObserver::~KeyboardObserver()
{
    stopObserving();
}

void KeyboardObserver::startObserving(const QList<int> &keycodes, const QList<Qt::KeyboardModifiers> &modifierFlags,
                                      State state, Scope scope)
{
    m_state = std::move(state);
    m_scope = std::move(scope);
    m_keycodes = keycodes;
    m_modifierFlags = modifierFlags;
    constexpr EventMask mask = MonitorEvent::Type::keyDown | MonitorEvent::Type::flagsChanged;
    // A stopped tap may outlive the observer, but it calls nothing any more.
    m_localMonitor = std::make_unique<LocalEventTap>(mask, [this](const MonitorEvent &event) {
        if (!m_keycodes.contains(event.key) || (m_scope && !m_scope()))
            return LocalEventTap::Delivery::pass;
        // The callback may stop or re-arm this observer: a copy keeps it
        // alive until it returns.
        if (const State callback = m_state; callback && !event.isShortcutOverride)
            callback(event);
        return LocalEventTap::Delivery::swallow;
    });
    m_isObserving = true;
}

void KeyboardObserver::stopObserving()
{
    m_isObserving = false;
    // Often asked for by the very key the tap is delivering: the tap stops
    // listening now and goes once its event filter has returned.
    if (LocalEventTap *tap = m_localMonitor.release()) {
        tap->stop();
        tap->deleteLater();
    }
}

} // namespace paneo
