#pragma once

#include "windows/WindowInfo.h"

#include <QList>
#include <optional>
#include <vector>

namespace paneo {

// The window manager's list of client windows, as records.
class WindowUtil
{
public:
    // Option bits, as the window list has always taken them.
    enum Option : quint32 {
        optionAll = 0,
        optionOnScreenOnly = 1 << 0,
        optionExcludeDesktopElements = 1 << 4,
    };

    // Without ids: the managed clients front to back, filtered by the options
    // (on screen only: viewable, not minimised, on the current desktop; exclude
    // desktop elements: no DOCK or DESKTOP windows). With ids: those windows in
    // the given order, the options aside. Windows that have gone are left out.
    // Answers stay in a cache for 100 ms. Main thread only.
    static QList<WindowInfo> windows(const std::optional<std::vector<quint32>> &ids, quint32 option);
};

} // namespace paneo
