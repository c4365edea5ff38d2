#include "screens/Screens.h"

#include "EngineLog.h"

#include <x11/Edid.h>
#include <x11/XConnection.h>
#include <x11/XPanels.h>
#include <x11/XRandrMonitors.h>
#include <x11/XRawPointerEvents.h>
#include <x11/XScreenCache.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area screensLog{lcScreens, u"Screens"};

namespace paneo {

namespace {

// Preview scale: the reference screen is drawn this high.
constexpr qreal previewHeight = 170;

} // namespace

QList<ScreenInfo> Screens::fromMonitors(const QList<x11::XMonitor> &monitors, const x11::XPanelState &panels)
{
    QList<ScreenInfo> screens;
    screens.reserve(monitors.size());
    for (const x11::XMonitor &monitor : monitors) {
        ScreenInfo screen;
        screen.displayID = monitor.id;
        screen.displayUUID = x11::displayUuid(monitor.edid, monitor.connector, monitor.name);
        const auto edid = x11::Edid::parse(monitor.edid);
        screen.localizedName = edid && !edid->name.isEmpty() ? edid->name : monitor.name;
        screen.monitorName = monitor.name;
        screen.connector = monitor.connector;
        screen.frame = monitor.geometry;
        screen.visibleFrame = x11::XPanels::visibleFrame(monitor.geometry, panels);
        screen.physicalSize = monitor.millimetres;
        screen.isMain = monitor.primary;
        screens.append(screen);
    }
    // The primary monitor leads; without one the server's first does.
    std::stable_partition(screens.begin(), screens.end(), [](const ScreenInfo &s) { return s.isMain; });
    for (qsizetype i = 0; i < screens.size(); ++i)
        screens[i].isMain = i == 0;
    return screens;
}

QList<ScreenInfo> Screens::all()
{
    auto *connection = x11::XConnection::instance();
    if (!connection->isValid())
        return {};
    x11::XScreenCache *cache = x11::XScreenCache::instance();
    return fromMonitors(cache->monitors(), cache->panels());
}

std::optional<ScreenInfo> Screens::main()
{
    const QList<ScreenInfo> screens = all();
    if (screens.isEmpty())
        return std::nullopt;
    return screens.first();
}

std::optional<ScreenInfo> Screens::screenAt(const QList<ScreenInfo> &screens, const QPoint &point)
{
    const auto it = std::find_if(screens.begin(), screens.end(),
                                 [&](const ScreenInfo &screen) { return screen.frame.contains(point); });
    if (it != screens.end())
        return *it;
    if (!screens.isEmpty())
        return screens.first();
    return std::nullopt;
}

std::optional<ScreenInfo> Screens::withMouse()
{
    const QList<ScreenInfo> screens = all();
    const auto pointer = x11::queryPointer(x11::XConnection::instance());
    std::optional<ScreenInfo> screen = screenAt(screens, pointer.value_or(QPoint(-1, -1)));
    if (!screen)
        Log::error(screensLog, u"No screen found"_s);
    return screen;
}

bool Screens::isWithMouse(const std::optional<ScreenInfo> &screen)
{
    const std::optional<ScreenInfo> mouse = withMouse();
    if (!mouse || !screen)
        return !mouse && !screen;
    return mouse->isSameScreen(*screen);
}

qreal Screens::extent(const QList<ScreenInfo> &screens, const std::optional<ScreenInfo> &mouseScreen,
                      bool currentOnly, Qt::Orientation orientation)
{
    if (!mouseScreen || screens.isEmpty())
        return 0;
    const bool vertical = orientation == Qt::Vertical;
    qreal extent = 0;
    QRect reference;
    if (currentOnly) {
        extent = vertical ? mouseScreen->frame.height() : mouseScreen->frame.width();
        reference = mouseScreen->frame;
    } else {
        // The span of the arrangement from its first to its last pixel.
        int low = std::numeric_limits<int>::max();
        int high = std::numeric_limits<int>::min();
        for (const ScreenInfo &screen : screens) {
            const QRect &f = screen.frame;
            low = std::min(low, vertical ? f.top() : f.left());
            high = std::max(high, vertical ? f.top() + f.height() : f.left() + f.width());
        }
        extent = high - low;
        reference = screens.first().frame;
    }
    if (reference.height() <= 0)
        return 0;
    return previewHeight / reference.height() * extent;
}

qreal Screens::height(bool currentOnly)
{
    return extent(all(), withMouse(), currentOnly, Qt::Vertical);
}

qreal Screens::width(bool currentOnly)
{
    return extent(all(), withMouse(), currentOnly, Qt::Horizontal);
}

QList<QPair<quint32, QRectF>> Screens::scaledFrames(const QList<ScreenInfo> &screens, qreal scale)
{
    QList<QPair<quint32, QRectF>> frames;
    for (const ScreenInfo &screen : screens) {
        if (!screen.displayID)
            continue;
        const QRectF f = screen.frame;
        frames.append({screen.displayID, QRectF(f.x() * scale, f.y() * scale, f.width() * scale, f.height() * scale)});
    }
    if (frames.isEmpty())
        return frames;
    qreal minX = frames.first().second.left();
    qreal minY = frames.first().second.top();
    for (const auto &frame : std::as_const(frames)) {
        minX = std::min(minX, frame.second.left());
        minY = std::min(minY, frame.second.top());
    }
    for (auto &frame : frames)
        frame.second.translate(-minX, -minY);
    return frames;
}

QList<ScreenInfo> Screens::sorted(QList<ScreenInfo> screens)
{
    std::stable_sort(screens.begin(), screens.end(), [](const ScreenInfo &a, const ScreenInfo &b) {
        if (a.frame.left() != b.frame.left())
            return a.frame.left() < b.frame.left();
        return a.frame.top() + a.frame.height() > b.frame.top() + b.frame.height();
    });
    return screens;
}

bool isValidFrame(const QRectF &frame)
{
    return !std::isnan(frame.x()) && !std::isnan(frame.y()) && std::isnormal(frame.width())
        && std::isnormal(frame.height());
}

} // namespace paneo
