#pragma once

#include "windows/MonitorEvent.h"

#include <QList>
#include <functional>
#include <memory>

namespace paneo {

class LocalEventTap;

// Catches a set of keys pressed in this application and swallows them.
class KeyboardObserver
{
public:
    using State = std::function<void(const MonitorEvent &event)>;

    KeyboardObserver();
    ~KeyboardObserver();

    KeyboardObserver(const KeyboardObserver &) = delete;
    KeyboardObserver &operator=(const KeyboardObserver &) = delete;

    // keycodes are Qt::Key values (Escape is Qt::Key_Escape). modifierFlags is
    // kept but not consulted: a caught key is caught with any modifier.
    // Observing again replaces the earlier keys and callback.
    void startObserving(const QList<int> &keycodes, const QList<Qt::KeyboardModifiers> &modifierFlags, State state);
    void stopObserving();
    bool isObserving() const { return m_isObserving; }

private:
    bool m_isObserving = false;
    std::unique_ptr<LocalEventTap> m_localMonitor;
    State m_state;
    QList<int> m_keycodes;
    QList<Qt::KeyboardModifiers> m_modifierFlags;
};

} // namespace paneo
