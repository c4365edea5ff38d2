#include "screens/Display.h"

#include "Edid.h"
#include "XConnection.h"
#include "XRandrMonitors.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

QString Display::diagonalText(const QSize &millimetres)
{
    const double inches = std::hypot(double(millimetres.width()), double(millimetres.height())) / 25.4;
    return QString::number(std::round(inches), 'f', 1) + u'"';
}

bool Display::isBuiltInConnector(const QString &connector)
{
    for (const char16_t *prefix : {u"eDP", u"LVDS", u"DSI"}) {
        if (connector.startsWith(QStringView(prefix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QList<Display> Display::fromMonitors(const QList<x11::XMonitor> &monitors)
{
    const bool anyPrimary = std::any_of(monitors.begin(), monitors.end(), [](const auto &m) { return m.primary; });
    QList<Display> displays;
    displays.reserve(monitors.size());
    for (const x11::XMonitor &monitor : monitors) {
        Display display;
        display.id = monitor.id;
        display.uuid = x11::displayUuid(monitor.edid, monitor.connector, monitor.name);
        display.rect = monitor.geometry;
        display.isMain = anyPrimary ? monitor.primary : displays.isEmpty();
        display.isBuiltIn = isBuiltInConnector(monitor.connector);
        display.diagonal = diagonalText(monitor.millimetres);
        display.type = display.isBuiltIn ? u"Built-in"_s : display.diagonal;
        displays.append(display);
    }
    return displays;
}

QList<Display> Display::onlineDisplays()
{
    auto *connection = x11::XConnection::instance();
    if (!connection->isValid())
        return {};
    return fromMonitors(x11::XRandrMonitors::read(*connection));
}

std::optional<ScreenInfo> Display::screen(const QList<ScreenInfo> &screens) const
{
    for (const ScreenInfo &screen : screens) {
        if (!screen.displayUUID.isEmpty() && screen.displayUUID == uuid)
            return screen;
    }
    return std::nullopt;
}

QIcon DisplayOverview::icon() const
{
    return QIcon::fromTheme(iconName, QIcon::fromTheme(u"video-display"_s));
}

QList<DisplayOverview> DisplayOverview::overviews(const QList<Display> &displays, const QList<ScreenInfo> &screens)
{
    QList<DisplayOverview> result;
    result.reserve(displays.size());
    for (const Display &display : displays) {
        const auto screen = display.screen(screens);
        result.append({display.isBuiltIn ? u"computer-laptop"_s : u"video-display"_s, display.type,
                       screen ? screen->localizedName : QString()});
    }
    return result;
}

} // namespace paneo
