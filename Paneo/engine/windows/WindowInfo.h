#pragma once

#include <QRect>
#include <QString>
#include <optional>

namespace paneo {

// One window of the on-screen window list.
struct WindowInfo {
    // Stacking levels, ordered as the window server orders them.
    static constexpr qint32 desktopLevel = -2147483627;
    static constexpr qint32 normalLevel = 0;
    static constexpr qint32 floatingLevel = 3;
    static constexpr qint32 modalPanelLevel = 8;
    static constexpr qint32 dockLevel = 20;
    static constexpr qint32 statusLevel = 25;
    static constexpr qint32 popUpMenuLevel = 101;

    quint32 id = 0; // the window number: the client's XID
    qint32 level = 0;
    QRect frame; // the window manager's frame, root coordinates
    qint32 pid = 0;
    std::optional<QString> ownerName; // the application's WM_CLASS class
    std::optional<QString> name;
    bool isOnScreen = false; // viewable, not minimised, on the current desktop

    friend bool operator==(const WindowInfo &, const WindowInfo &) = default;
};

} // namespace paneo
