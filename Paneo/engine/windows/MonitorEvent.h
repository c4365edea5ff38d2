#pragma once

#include <QPoint>
#include <Qt>

namespace paneo {

// A mouse or keyboard event as the event monitors hand it on.
struct MonitorEvent {
    // The numbers are the event types' bit positions in an EventMask.
    enum class Type {
        leftMouseDown = 1,
        leftMouseUp = 2,
        rightMouseDown = 3,
        rightMouseUp = 4,
        leftMouseDragged = 6,
        keyDown = 10,
        flagsChanged = 12,
    };

    Type type = Type::leftMouseDown;
    QPoint location; // the pointer in root coordinates
    int key = 0;     // Qt::Key of key events
    Qt::KeyboardModifiers modifiers;
    // A local key event that only asks whether a shortcut may take the key; it is
    // swallowed or passed on like the key press that follows it.
    bool isShortcutOverride = false;
    // The event went to one of this application's windows (a local tap's).
    bool isLocal = false;
};

using EventMask = quint64;

constexpr EventMask eventMask(MonitorEvent::Type type)
{
    return EventMask(1) << int(type);
}

constexpr EventMask operator|(MonitorEvent::Type a, MonitorEvent::Type b)
{
    return eventMask(a) | eventMask(b);
}

} // namespace paneo
