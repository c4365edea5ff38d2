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
    // Whether a key is meant for the observer's user now; keys typed while it
    // is not go on to whoever has the keyboard.
    using Scope = std::function<bool()>;

    KeyboardObserver();
    ~KeyboardObserver();

    KeyboardObserver(const KeyboardObserver &) = delete;
    KeyboardObserver &operator=(const KeyboardObserver &) = delete;

    // keycodes are Qt::Key values (Escape is Qt::Key_Escape). modifierFlags is
    // kept but not consulted: a caught key is caught with any modifier.
    // Observing again replaces the earlier keys, callback and scope; without
    // a scope every press of the keys is caught.
    void startObserving(const QList<int> &keycodes, const QList<Qt::KeyboardModifiers> &modifierFlags, State state,
                        Scope scope = {});
    void stopObserving();
    bool isObserving() const { return m_isObserving; }

private:
    bool m_isObserving = false;
    std::unique_ptr<LocalEventTap> m_localMonitor;
    State m_state;
    Scope m_scope;
    QList<int> m_keycodes;
    QList<Qt::KeyboardModifiers> m_modifierFlags;
};

} // namespace paneo
